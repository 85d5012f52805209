#include "drawing/font_search.h"

#include "foundation/path_locations.h"
#include "foundation/sys_special_folder.h"

namespace {

// Font names in drawings often carry the folder of a Windows machine, so both separators end
// the folder part.
size_t folderPartEnd(const std::wstring& name) {
    size_t slash = name.find_last_of(L"/\\");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

std::wstring extensionOf(const std::wstring& name) {
    size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < folderPartEnd(name)) return {};
    return name.substr(dot + 1);
}

std::wstring stemOf(const std::wstring& name) {
    std::wstring stem = name.substr(folderPartEnd(name));
    size_t dot = stem.find_last_of(L'.');
    if (dot != std::wstring::npos) stem.erase(dot);
    return stem;
}

}  // namespace

std::vector<std::wstring> GetFontExtensions(const std::wstring& fileName) {
    static const std::vector<std::wstring> fixed = {L".ttf", L".ttc", L".otf", L".shx",
                                                    L".TTF", L".TTC", L".OTF", L".SHX"};
    std::vector<std::wstring> extensions;
    if (std::wstring own = extensionOf(fileName); !own.empty()) extensions.push_back(L"." + own);
    extensions.insert(extensions.end(), fixed.begin(), fixed.end());
    return extensions;
}

std::vector<std::wstring> GetFontFolders() {
    std::vector<std::wstring> folders;
    if (std::wstring program = GetModuleDir(); !program.empty()) folders.push_back(program + L"Fonts/");
    if (std::wstring common = GetCommonAppDataDir(); !common.empty()) folders.push_back(common + L"VuZovUrar_Fonts/");
    return folders;
}

std::wstring GetFallbackFontPath() { return GetModuleDir() + L"Fonts/AllInOneBig.shx"; }

OdString FindFontInFolders(const OdString& fileName, const std::vector<std::wstring>& folders,
                           const std::wstring& fallback, const std::function<OdString(const OdString&)>& ask) {
    const std::wstring stem = stemOf(fileName.str());
    const std::vector<std::wstring> extensions = GetFontExtensions(fileName.str());
    for (const std::wstring& folder : folders) {
        for (const std::wstring& extension : extensions) {
            OdString found = ask(OdString(stem + extension));
            if (found.isEmpty()) found = ask(OdString(folder + stem + extension));
            if (!found.isEmpty()) return found;
        }
    }
    return OdString(fallback);
}
