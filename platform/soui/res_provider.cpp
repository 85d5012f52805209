/*
 * Finds resources by type and name through an XML index that maps them to paths, then takes the
 * bytes from a folder on disk or from a map in memory. Init fills the index and has to succeed
 * before lookups can find anything. Failed lookups give nullopt, while failed Init calls return
 * false with an error text.
 */
#include "platform/soui/res_provider.h"

#include <pugixml.hpp>

#include <cwctype>
#include <fstream>
#include <sstream>

#include "platform/soui/attribute_text.h"

namespace SOUI {

namespace {

constexpr char kIndexName[] = "uires.idx";

// Storing and looking up share this key, so types match in any case but names must match exactly:
// "png" and "logo" give "PNG:logo".
std::wstring Key(const std::wstring& type, const std::wstring& name) {
    std::wstring key = type;
    for (auto& c : key) c = static_cast<wchar_t>(std::towupper(c));
    return key + L":" + name;
}

}  // namespace

bool ResIndex::Parse(const std::string& text, std::wstring& error) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        error = L"the resource index is not valid XML: " + FromUtf8(result.description());
        return false;
    }
    const auto root = doc.child("resource");
    if (!root) {
        error = L"the resource index has no <resource> element";
        return false;
    }
    for (const auto& type : root.children()) {
        for (const auto& file : type.children("file")) {
            // The element's tag is the type. If a type and name occur twice, the later path
            // replaces the earlier one.
            paths_[Key(FromUtf8(type.name()), FromUtf8(file.attribute("name").value()))] =
                file.attribute("path").value();
        }
    }
    return true;
}

std::optional<std::string> ResIndex::PathOf(const ResourceId& id) const {
    const auto it = paths_.find(Key(id.type, id.name));
    if (it == paths_.end()) return std::nullopt;
    return it->second;
}

bool SResProviderFiles::Init(const std::string& folder, std::wstring& error) {
    // An empty folder stays empty, so paths are then relative to the working directory; a slash
    // would have made them absolute.
    folder_ = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::ifstream in(folder_ + kIndexName, std::ios::binary);
    if (!in) {
        error = L"cannot read the resource index " + FromUtf8(folder_ + kIndexName);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return index_.Parse(text.str(), error);
}

// Asks the index alone, so Read can still give nullopt for a listed file that cannot be opened.
bool SResProviderFiles::HasResource(const ResourceId& id) const { return index_.PathOf(id).has_value(); }

std::optional<std::string> SResProviderFiles::Read(const ResourceId& id) const {
    const auto path = index_.PathOf(id);
    if (!path) return std::nullopt;
    std::ifstream in(folder_ + *path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::wstring SResProviderFiles::Origin(const ResourceId& id) const {
    const auto path = index_.PathOf(id);
    // An unlisted resource has no path, so its "TYPE:name" form stands in for one.
    return path ? FromUtf8(folder_ + *path) : id.ToString();
}

bool SResProviderEmbedded::Init(std::map<std::string, std::string> files, std::wstring& error) {
    files_ = std::move(files);
    // The index is looked up among the embedded files themselves, under the same name as on disk.
    const auto index = files_.find(kIndexName);
    if (index == files_.end()) {
        error = L"the embedded resources have no index";
        return false;
    }
    return index_.Parse(index->second, error);
}

bool SResProviderEmbedded::HasResource(const ResourceId& id) const {
    const auto path = index_.PathOf(id);
    // Both must hold: the index lists the resource, and the map has bytes under that path.
    return path && files_.contains(*path);
}

std::optional<std::string> SResProviderEmbedded::Read(const ResourceId& id) const {
    const auto path = index_.PathOf(id);
    if (!path) return std::nullopt;
    const auto it = files_.find(*path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::wstring SResProviderEmbedded::Origin(const ResourceId& id) const {
    const auto path = index_.PathOf(id);
    return path ? FromUtf8(*path) : id.ToString();
}

}  // namespace SOUI
