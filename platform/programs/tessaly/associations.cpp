/*
 * Carries out the program's commands on the user's desktop settings and on the registry.
 * RunAssociationCommand checks the arguments and hands over to MakeDefault, GiveUpDefault or
 * WriteNewFileReminder. The texts of the files come from file_types, and desktop tools are run
 * through RunTool. The first step that fails ends the command with its message, and steps already
 * done are not undone.
 */
#include "platform/programs/tessaly/associations.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/partners/common/atomic_file.h"
#include "platform/programs/tessaly/file_types.h"
#include "platform/programs/tessaly/run_tool.h"
#include "platform/win32/registry.h"
#include "platform/win32/user_folders.h"

namespace velmora::programs {
namespace {

namespace fs = std::filesystem;

// Takes off one pair of quotes, and only when both are there; a lone '"' is left as it is.
std::string Unquoted(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

AssociationResult Failed(std::string why) { return {false, std::move(why)}; }

AssociationResult WriteFile(const fs::path& path, const std::string& text) {
    std::error_code error;
    // The error is not looked at here: if the folder is missing, the write below fails and reports
    // the path.
    fs::create_directories(path.parent_path(), error);
    if (!partners::WriteFileAtomically(path.string(), text)) return Failed("cannot write " + path.string());
    return {};
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The order matters: the MIME types are installed and the desktop entry is written before xdg-mime
// is told to make that entry the default for them. The package and the entry cover all drawing
// types, even when `types` holds just one; only the last command is limited to the selection.
AssociationResult MakeDefault(const std::vector<DrawingType>& types, const std::string& viewer) {
    if (!fs::path(viewer).is_absolute()) return Failed("the viewer's path must be absolute: " + viewer);
    const fs::path data = win32::XdgBaseFolder(win32::XdgBase::Data);
    if (auto written = WriteFile(data / "mime/packages/velmora.xml", MimePackageText()); !written.ok) return written;
    std::string error;
    if (!RunTool({"update-mime-database", (data / "mime").string()}, error)) return Failed(error);
    if (auto written = WriteFile(data / "applications" / kDesktopEntryName, DesktopEntryText(viewer)); !written.ok) {
        return written;
    }
    // For "dxf" this runs: xdg-mime default velmora.desktop image/vnd.dxf.
    std::vector<std::string> command = {"xdg-mime", "default", kDesktopEntryName};
    for (const auto& type : types) command.push_back(type.mimeType);
    if (!RunTool(command, error)) return Failed(error);
    return {};
}

AssociationResult GiveUpDefault(const std::vector<DrawingType>& types, bool strong) {
    const fs::path list = fs::path(win32::XdgBaseFolder(win32::XdgBase::Config)) / "mimeapps.list";
    std::error_code error;
    // Without a list the user has no default set there to take back, so this counts as success and
    // no file is created.
    if (!fs::exists(list, error)) return {};
    return WriteFile(list, WithoutViewer(ReadFile(list), types, strong));
}

}  // namespace

bool WriteNewFileReminder(bool on) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L"VelmoraFRSNEWFILE", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const wchar_t* value = on ? L"1" : L"0";
    // The size is in bytes and includes the terminating null: two wide characters, the digit and
    // the null.
    const LSTATUS status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                          static_cast<DWORD>(2 * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

AssociationResult RunAssociationCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return Failed("usage: onFileRelation|onRemoveRelation|onNewFileComing ARGUMENT [strong] VIEWER [1]");
    const std::string& verb = arguments[0];
    if (verb == "onNewFileComing") {
        if (arguments[1] != "1" && arguments[1] != "0") return Failed("onNewFileComing takes 1 or 0, not " + arguments[1]);
        if (!WriteNewFileReminder(arguments[1] == "1")) return Failed("the reminder switch cannot be written");
        return {};
    }
    // The types are checked before the verb, so an unknown verb with a bad type is reported as a
    // bad type.
    const std::vector<DrawingType> types = DrawingTypesFor(arguments[1]);
    if (types.empty()) return Failed("not a drawing type: " + arguments[1]);
    if (verb == "onFileRelation") return MakeDefault(types, Unquoted(arguments[2]));
    // The third argument is either "strong" or already the viewer's path. The path is not needed
    // here, because entries are found by the desktop entry's name.
    if (verb == "onRemoveRelation") return GiveUpDefault(types, arguments[2] == "strong");
    return Failed("unknown command: " + verb);
}

}  // namespace velmora::programs
