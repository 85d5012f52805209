/*
 * Holds the options as fields that the constructor fills from the ini file and the destructor
 * writes back. The scale and decimals are also pushed into the shared CDimHelper, so merely
 * constructing an object changes the settings in force there. The association switches work apart
 * from the fields and the ini file: they start a helper program with the viewer's path, wait for
 * it and judge it by its exit code.
 */
#include "app/controller/option_common.h"

#include "app/core/data_folder.h"
#include "drawing/dim_helper.h"
#include "foundation/child_process.h"
#include "foundation/file_ini.h"
#include "foundation/path_parts.h"
#include "foundation/registry_ex.h"
#include "platform/win32/module.h"
#include "platform/win32/registry.h"

namespace {

constexpr const wchar_t* kSection = L"PUBLIC";

void OpenIni(CFileIni& ini, const std::wstring& path) {
    ini.SetFile(path);
    ini.SetSection(kSection);
}

std::wstring ViewerPath() {
    wchar_t buffer[260] = {};
    // A null module means the running program. The call returns the number of characters copied, 0
    // on failure, which gives an empty path.
    DWORD length = GetModuleFileNameW(nullptr, buffer, 260);
    return std::wstring(buffer, length);
}

// Whether the program ran and reported success, so that the options dialog never says a change
// took effect when it did not.
bool RunAssociationHelper(std::vector<std::wstring> operation) {
    std::wstring viewer = ViewerPath();
    CChildProcess helper;
    if (helper.ShellStart(AssociationProgramPath(viewer), AssociationArguments(std::move(operation), viewer), true) !=
        kChildStarted)
        return false;
    // Starts as a failure code, so that 0 can only come from Wait.
    DWORD exit_code = 1;
    return helper.Wait(true, exit_code) && exit_code == 0;
}

}  // namespace

// The operation's words stay in front: {onNewFileComing, 1} with viewer /opt/v/app becomes
// onNewFileComing, 1, "/opt/v/app", 1, with the quotes part of the third argument.
std::vector<std::wstring> AssociationArguments(std::vector<std::wstring> operation, const std::wstring& viewer_path) {
    // The parameters are one command text: the path is quoted so that blanks in it stay in it.
    operation.push_back(L"\"" + viewer_path + L"\"");
    operation.push_back(L"1");
    return operation;
}

std::wstring AssociationProgramPath(const std::wstring& viewer_path) {
    return GetDirectoryPart(viewer_path) + L"/Tessaly";
}

COptionCommon::COptionCommon() : COptionCommon(GetDataFolder() + L"option_common.ini") {}

COptionCommon::COptionCommon(std::wstring ini_path) : ini_path_(std::move(ini_path)) { Load(); }

// The result of Save is lost here; a caller that must know whether the file was written calls Save
// itself beforehand.
COptionCommon::~COptionCommon() { Save(); }

void COptionCommon::Load() {
    CFileIni ini;
    OpenIni(ini, ini_path_);
    folder_created = ini.GetBool(L"doneCreatDir", folder_created);
    default_viewer = ini.GetBool(L"setDefaultSoft", default_viewer);
    open_gl_mode = ini.GetBool(L"modeOpenGL", open_gl_mode);
    std::int32_t numerator = ini.GetIntFromText(L"dim_scale_nmb", scale_numerator);
    std::int32_t denominator = ini.GetIntFromText(L"dim_scale_den", scale_denominator);
    std::int32_t read_decimals = ini.GetIntFromText(L"dim_dotted_nmb", decimals);
    // Goes through the setters rather than the fields, so that the values read also reach
    // CDimHelper and a bad denominator is corrected: 5 over 0 in the file becomes 5 over 1.
    SetDimScale(numerator, denominator);
    SetDimDotted(read_decimals);
}

bool COptionCommon::Save() {
    CFileIni ini;
    OpenIni(ini, ini_path_);
    bool written = ini.WriteBool(L"doneCreatDir", folder_created);
    // The write stands left of && so that it runs even after an earlier one failed; the other way
    // round, one failure would skip all later keys.
    written = ini.WriteBool(L"setDefaultSoft", default_viewer) && written;
    written = ini.WriteBool(L"modeOpenGL", open_gl_mode) && written;
    written = ini.WriteInt(L"dim_scale_nmb", scale_numerator) && written;
    written = ini.WriteInt(L"dim_scale_den", scale_denominator) && written;
    written = ini.WriteInt(L"dim_dotted_nmb", decimals) && written;
    return written;
}

// The numerator is taken unchecked, and a sign is not carried over to it: 3 over -2 is stored as 3
// over 1.
bool COptionCommon::SetDimScale(std::int32_t numerator, std::int32_t denominator) {
    // Every measure text divides by the denominator: one that would divide by zero (or flip the
    // sign) is taken as 1.
    if (denominator <= 0) denominator = 1;
    scale_numerator = numerator;
    scale_denominator = denominator;
    CDimHelper::Instance().SetScale(numerator, denominator);
    return true;
}

bool COptionCommon::SetDimDotted(std::int32_t value) {
    decimals = value;
    CDimHelper::Instance().SetPrecision(value);
    return true;
}

bool COptionCommon::IsNewFileRemindOn() const {
    try {
        CRegistryEx registry(HKEY_CLASSES_ROOT, L"", L"", false);
        registry.Key(L"VelmoraFRSNEWFILE");
        // Just the exact text "1" means on; another text that is read means off, while an
        // exception from the registry object means on.
        return registry.GetSz(L"1") == L"1";
    } catch (...) {
        return true;
    }
}

bool COptionCommon::SetNewFileRemind(bool on) { return RunAssociationHelper({L"onNewFileComing", on ? L"1" : L"0"}); }

// Leaves the default_viewer field as it is, so Save writes the new choice only if the caller sets
// the field too.
bool COptionCommon::SetDefaultViewer(bool on) {
    if (on) return RunAssociationHelper({L"onFileRelation", L"*"});
    return RunAssociationHelper({L"onRemoveRelation", L"*", L"strong"});
}
