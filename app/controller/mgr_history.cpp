#include <json/json.h>

#include <memory>

#include "app/core/data_folder.h"
#include "app/controller/history_data.h"
#include "foundation/file_read_write_bytes.h"
#include "foundation/file_replace.h"
#include "foundation/json_cpp_writer.h"
#include "foundation/path_queries.h"
#include "foundation/text_conversion.h"

namespace {

constexpr const wchar_t* kHistoryFileName = L"cache_read_history.json";

// A member as text: strings as they are, numbers and booleans as their text; arrays, objects
// and missing members give the empty text.
std::wstring MemberText(const Json::Value& object, const char* name) {
    const Json::Value& value = object[name];
    if (value.isNull() || value.isArray() || value.isObject()) return {};
    return CvtUtf8ToW(value.asString());
}

}  // namespace

CMgrHistory::CMgrHistory() : CMgrHistory(GetDataFolder() + kHistoryFileName) {}

CMgrHistory::CMgrHistory(std::wstring file_path) : file_path_(std::move(file_path)) { Load(); }

CMgrHistory::~CMgrHistory() { Save(); }

bool CMgrHistory::Load() {
    CFileReadWriteBytes file;
    const char* bytes = file.ReadAll(file_path_);
    if (!bytes) return false;
    std::string_view data(bytes, static_cast<std::size_t>(file.GetSize()));
    // Written by another editor with a byte-order mark: not ours.
    if (data.size() >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF')))
        return false;
    std::wstring text = Utf16LeToW(data);
    text = text.substr(0, text.find(L'\0'));
    std::string utf8 = CvtWToUtf8(text);

    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors)) return false;
    if (!root.isArray()) return true;
    for (const Json::Value& element : root) {
        if (!element.isObject()) continue;
        auto entry = std::make_shared<CHistory>();
        entry->path = MemberText(element, "path");
        entry->name = MemberText(element, "name");
        entry->size = MemberText(element, "size");
        entry->read_time = MemberText(element, "readTime");
        if (!PathExists(entry->path)) continue;
        all_->Add(entry->path, entry);
    }
    return true;
}

bool CMgrHistory::Save() {
    Json::Value root;  // null for an empty history
    for (std::int32_t row = 0; row < all_->GetCount(); ++row) {
        const std::shared_ptr<CHistory>& entry = all_->GetItem(row);
        if (!entry) continue;
        Json::Value object(Json::objectValue);
        object["path"] = CvtWToUtf8(entry->path);
        object["name"] = CvtWToUtf8(entry->name);
        object["size"] = CvtWToUtf8(entry->size);
        object["readTime"] = CvtWToUtf8(entry->read_time);
        root.append(object);
    }
    std::string bytes = WToUtf16Le(JsonValueToWString(root, true));
    // Written beside the old file and renamed over it: a failed write leaves the old history.
    return ReplaceFileContents(file_path_, bytes.data(), bytes.size());
}

bool CMgrHistory::Add(const std::wstring& path) {
    bool listed = all_->IndexOf(path) >= 0;
    all_->InsertNew(0, path);
    return listed;
}

bool CMgrHistory::Remove(const std::wstring& path) {
    if (path.empty()) return false;
    all_->Remove(path);
    all_->notifyDataSetChanged();
    if (filtered_->IndexOf(path) >= 0) {
        filtered_->Remove(path);
        filtered_->notifyDataSetChanged();
    }
    return true;
}
