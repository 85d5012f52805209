/*
 * Builds the save dialog's type list and turns the user's pick back into a kernel save call. The
 * static list is filled on the first request. RunSaveAsDialog depends on the dialog's entries and
 * that list sharing one order, since the pick comes back as a position.
 */
#include "mainwindow/viewer_page/save_as_dialog.h"

#include "foundation/path_parts.h"
#include "mainwindow/viewer_page/output_naming.h"
#include "ui/dialogs/dlg_file_save.h"

const std::vector<SaveAsChoice>& SaveAsChoices() {
    static const std::vector<SaveAsChoice> choices = [] {
        const std::pair<OdDb::DwgVersion, const wchar_t*> versions[] = {
            {OdDb::vAC32, L"R2018-R2022"}, {OdDb::vAC27, L"R2013-R2017"}, {OdDb::vAC24, L"R2010-R2012"},
            {OdDb::vAC21, L"R2007-R2009"}, {OdDb::vAC18, L"R2004-R2006"}, {OdDb::vAC15, L"R2000-R2003"}};
        const std::tuple<OdDb::SaveType, const wchar_t*, const wchar_t*> types[] = {
            {OdDb::kDwg, L"DWG", L"dwg"}, {OdDb::kDxf, L"ASCII DXF", L"dxf"}, {OdDb::kDxb, L"Binary DXF", L"dxf"}};
        std::vector<SaveAsChoice> list;
        // Type is the outer loop, so the six DWG versions come first, then six of ASCII DXF, then
        // six of binary DXF: 18 entries.
        for (const auto& [type, name, extension] : types)
            for (const auto& [version, label] : versions)
                list.push_back({std::wstring(label) + L" " + name, extension, type, version});
        return list;
    }();
    return choices;
}

int RunSaveAsDialog(CCadData& data, HWND owner) {
    const std::vector<SaveAsChoice>& choices = SaveAsChoices();
    CDlgFileSave dialog;
    for (const SaveAsChoice& choice : choices) dialog.AddFileType(choice.description, L"*." + choice.extension);
    const std::wstring drawing = data.GetFilePath();
    dialog.SetFolder(GetDirectoryPart(drawing));
    dialog.SetFileName(GetFileNamePart(drawing, false));
    dialog.DoModal(owner);
    if (dialog.GetPath().empty()) return 102;
    const UINT index = dialog.GetFilterIndex();
    // The filter index counts from 1: 8 gives choices[7], R2013-R2017 ASCII DXF, while 0 or 19
    // falls back to the first entry.
    const SaveAsChoice& choice = choices[index >= 1 && index <= choices.size() ? index - 1 : 0];
    return data.SaveAs(OutputPathWithType(dialog.GetPath(), choice.extension), choice.type, choice.version) ? 0 : -1;
}
