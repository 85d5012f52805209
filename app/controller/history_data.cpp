#include "app/controller/history_data.h"

#include <algorithm>
#include <ctime>
#include <unordered_map>

#include "app/core/file_size_text.h"
#include "foundation/format.h"
#include "foundation/path_parts.h"
#include "foundation/path_queries.h"

std::shared_ptr<CHistory> MakeHistoryEntry(const std::wstring& path) {
    auto entry = std::make_shared<CHistory>();
    entry->path = path;
    entry->name = GetFileNamePart(path, false) + L"." + GetFileExtension(path);
    entry->size = FormatFileSize(static_cast<std::uint64_t>(std::max<std::int64_t>(0, GetFileLength(path))));
    return entry;
}

std::wstring TodayString() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatWString(L"%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::shared_ptr<CHistory> CHistoryData::Find(const std::wstring& path) const {
    std::int32_t row = IndexOf(path);
    return row < 0 ? nullptr : rows_[static_cast<std::size_t>(row)];
}

std::int32_t CHistoryData::IndexOf(const std::wstring& path) const {
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const auto& entry) { return entry->path == path; });
    return it == rows_.end() ? -1 : static_cast<std::int32_t>(it - rows_.begin());
}

void CHistoryData::Add(const std::wstring& path, std::shared_ptr<CHistory> entry) {
    std::int32_t row = IndexOf(path);
    if (row >= 0) {
        rows_[static_cast<std::size_t>(row)] = std::move(entry);
    } else {
        rows_.push_back(std::move(entry));
    }
}

void CHistoryData::AddNew(const std::wstring& path) {
    auto entry = MakeHistoryEntry(path);
    entry->read_time = TodayString();
    Add(path, std::move(entry));
}

void CHistoryData::InsertNew(std::int32_t row, const std::wstring& path) {
    Remove(path);
    auto entry = MakeHistoryEntry(path);
    entry->read_time = TodayString();
    row = std::clamp<std::int32_t>(row, 0, GetCount());
    rows_.insert(rows_.begin() + row, std::move(entry));
}

void CHistoryData::Remove(const std::wstring& path) {
    std::int32_t row = IndexOf(path);
    if (row >= 0) rows_.erase(rows_.begin() + row);
}

void CHistoryData::Clear() { rows_.clear(); }

void CHistoryData::Assign(std::vector<std::shared_ptr<CHistory>> rows) {
    rows_.clear();
    rows_.reserve(rows.size());
    std::unordered_map<std::wstring, std::size_t> row_of;
    for (std::shared_ptr<CHistory>& entry : rows) {
        const auto [at, added] = row_of.try_emplace(entry->path, rows_.size());
        if (added) {
            rows_.push_back(std::move(entry));
        } else {
            rows_[at->second] = std::move(entry);
        }
    }
}

void CHistoryData::getView(int position, SOUI::SWindow* item, pugi::xml_node xml_template) {
    if (row_view_) row_view_(position, item, xml_template);
}

std::wstring CHistoryData::GetColumnName(int column) const { return FormatWString(L"col%d", column + 1); }

bool CHistoryData::MoveRows(int insert_at, const std::vector<int>& rows) {
    std::vector<int> moved = rows;
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    if (moved.empty() || moved.front() < 0 || moved.back() >= GetCount()) return false;
    if (insert_at < 0 || insert_at > GetCount()) insert_at = GetCount();
    std::vector<std::shared_ptr<CHistory>> taken;
    std::vector<std::shared_ptr<CHistory>> kept;
    int kept_before = 0;
    for (int row = 0; row < GetCount(); ++row) {
        bool is_moved = std::binary_search(moved.begin(), moved.end(), row);
        (is_moved ? taken : kept).push_back(rows_[static_cast<std::size_t>(row)]);
        if (!is_moved && row < insert_at) ++kept_before;
    }
    kept.insert(kept.begin() + kept_before, taken.begin(), taken.end());
    rows_ = std::move(kept);
    return true;
}
