/*
 * Connects the controls of the five conversion pages to the options of the page's model. An event
 * goes to the shared handling first, then to the page's own controls; a choice changes the options
 * and asks the model for a refresh. Update works the other way and sets the controls from the
 * options, with combo events muted so that filling them is not taken for a user's choice. Format
 * combos carry no data of their own: a row's position is its position in formats_ or, on the
 * version page, in formatGroups_.
 */
#include "convert/cnv_pages.h"

#include "convert/mdl_cnv.h"
#include "platform/soui/combo_base.h"
#include "platform/soui/event.h"
#include "platform/soui/list_box.h"

using SOUI::SComboBase;
using SOUI::SWindow;

namespace {

// The name is compared by content, since GetName gives a string object; an event without a sender
// never matches.
bool IsSelChange(SOUI::EventArgs& args, const wchar_t* name) {
    return args.GetID() == SOUI::EVT_CB_SELCHANGE && args.Sender() && args.Sender()->GetName() == name;
}

bool IsCommand(SOUI::EventArgs& args, const wchar_t* name) {
    return args.GetID() == SOUI::EVT_CMD && args.Sender() && args.Sender()->GetName() == name;
}

// Gives 0 when the sender is no combo or nothing is selected. 0 is also a real value, such as
// black or portrait, so callers can't tell the two apart.
int SelectedData(SOUI::EventArgs& args) {
    auto* combo = dynamic_cast<SComboBase*>(args.Sender());
    return combo && combo->GetCurSel() >= 0 ? static_cast<int>(combo->GetListBox()->GetItemData(combo->GetCurSel())) : 0;
}

// -1 stands for no selection or no combo, so callers check the range before using it as an index.
int SelectedIndex(SOUI::EventArgs& args) {
    auto* combo = dynamic_cast<SComboBase*>(args.Sender());
    return combo ? combo->GetCurSel() : -1;
}

// The three fields change together: FillFormatCombo later finds the row by extension and save
// type, and the version must belong to the same format.
void TakeFormat(CCnvOptions& options, const CFileFormat& format) {
    options.fmtVal = format.save_type;
    options.fmtVer = format.version;
    options.fmtStr = format.extension;
}

// The format lists of the CAD pages show "*.dwg (R2018-R2022 DWG) ".
void DescribeByExtension(std::vector<CFileFormat>& formats) {
    // Rewrites the descriptions in place, so it must run just once per list; a second run would
    // wrap the finished text in another "*.ext (...)".
    for (CFileFormat& format : formats)
        format.description = L"*." + format.extension + L" (" + format.description + L") ";
}

// The line colours the picture page offers: no black and white.
const OptionNames& ImageColourModes() {
    // Picks colour (1) and grey (3) by position, so it depends on the order of ColourModeNames.
    // Being a local static, it is built at the first call rather than during start-up, when the
    // table in the other source file might not exist yet.
    static const OptionNames modes = {ColourModeNames[0], ColourModeNames[2]};
    return modes;
}

}  // namespace

// ---- CAD to PDF ---------------------------------------------------------------------------

bool CUICad2Pdf::OnEvent(SOUI::EventArgs& args) {
    if (OnCommonEvent(args)) return true;
    CCnvOptions& options = model_->Options();
    if (IsSelChange(args, L"cbx_fmt")) {
        const int index = SelectedIndex(args);
        // The combo was filled from formats_ in order, so the row number is also the index there.
        if (index >= 0 && index < static_cast<int>(formats_.size())) TakeFormat(options, formats_[index]);
    } else if (IsSelChange(args, L"cbx_line_color")) {
        options.colorLine = SelectedData(args);
    } else if (IsSelChange(args, L"cbx_bkgnd_color")) {
        options.colorBkgnd = SelectedData(args);
    } else if (IsSelChange(args, L"cbx_page_size")) {
        // Undoes PaperSizeValue: for A4 the value is 297 << 16 | 210 = 19464402, whose low 16 bits
        // give width 210 and whose high bits give height 297.
        const int value = SelectedData(args);
        options.pageX = value & 0xFFFF;
        options.pageY = value >> 16;
    } else if (IsSelChange(args, L"cbx_page_layout")) {
        options.rotate = SelectedData(args);
    } else {
        return false;
    }
    // Reached only when one of the branches above took the event; an event of another control has
    // already returned false.
    model_->RefreshUI();
    return true;
}

// The base class goes first and sets the list, placeholder and start button; the rest covers this
// page's own combos.
void CUICad2Pdf::Update(CCnvLst& list, CCnvOptions& options) {
    CCnvUI::Update(list, options);
    FillFormatCombo(Find<SComboBase>(L"cbx_fmt"), options, formats_);
    FillOutputFolderCombo(Find<SComboBase>(L"cbx_out_dir"), Find(L"btn_open_dir"), options);
    FillFixedCombo(Find<SComboBase>(L"cbx_line_color"), ColourModeNames, options.colorLine);
    FillFixedCombo(Find<SComboBase>(L"cbx_bkgnd_color"), BackgroundColourNames, options.colorBkgnd);
    // The two sides are packed again into the value the rows carry, so 297 by 420 selects A3.
    FillFixedCombo(Find<SComboBase>(L"cbx_page_size"), PaperSizes, PaperSizeValue(options.pageX, options.pageY));
    FillFixedCombo(Find<SComboBase>(L"cbx_page_layout"), OrientationNames, options.rotate);
}

// ---- CAD to image -------------------------------------------------------------------------

bool CUICad2Bmp::OnEvent(SOUI::EventArgs& args) {
    if (OnCommonEvent(args)) return true;
    CCnvOptions& options = model_->Options();
    if (IsSelChange(args, L"cbx_fmt")) {
        const int index = SelectedIndex(args);
        if (index >= 0 && index < static_cast<int>(formats_.size())) TakeFormat(options, formats_[index]);
    } else if (IsSelChange(args, L"cbx_line_color")) {
        options.colorLine = SelectedData(args);
    } else if (IsSelChange(args, L"cbx_bkgnd_color")) {
        options.colorBkgnd = SelectedData(args);
    } else if (IsSelChange(args, L"cbx_quality")) {
        options.quality = SelectedData(args);
    } else {
        // False tells the caller that neither the shared handling nor this page used the event.
        return false;
    }
    model_->RefreshUI();
    return true;
}

void CUICad2Bmp::Update(CCnvLst& list, CCnvOptions& options) {
    CCnvUI::Update(list, options);
    FillFormatCombo(Find<SComboBase>(L"cbx_fmt"), options, formats_);
    FillOutputFolderCombo(Find<SComboBase>(L"cbx_out_dir"), Find(L"btn_open_dir"), options);
    FillFixedCombo(Find<SComboBase>(L"cbx_line_color"), ImageColourModes(), options.colorLine);
    FillFixedCombo(Find<SComboBase>(L"cbx_bkgnd_color"), BackgroundColourNames, options.colorBkgnd);
    // An SVG page has no background of its own.
    const bool background = options.fmtStr != L"svg";
    // The label goes with its combo. colorBkgnd itself is left alone, so the earlier choice is
    // shown again once another format is picked.
    for (const wchar_t* name : {L"cbx_bkgnd_color", L"txt_colorBkgnd"})
        if (SWindow* window = Find(name)) window->SetVisible(background, true);
    FillFixedCombo(Find<SComboBase>(L"cbx_quality"), ImageQualityNames, options.quality);
}

// ---- PDF to CAD ---------------------------------------------------------------------------

void CUIPdf2Cad::Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model) {
    // The base class must run first, because it fills formats_, which the next step rewrites.
    CCnvUI::Init(std::move(list), model);
    DescribeByExtension(formats_);
}

bool CUIPdf2Cad::OnEvent(SOUI::EventArgs& args) {
    if (OnCommonEvent(args)) return true;
    CCnvOptions& options = model_->Options();
    if (IsSelChange(args, L"cbx_fmt")) {
        const int index = SelectedIndex(args);
        if (index >= 0 && index < static_cast<int>(formats_.size())) TakeFormat(options, formats_[index]);
    } else if (IsCommand(args, L"rd_merge_pdf")) {
        options.pdfMerge = true;
    } else if (IsCommand(args, L"rd_split_pdf")) {
        options.pdfMerge = false;
    } else {
        return false;
    }
    model_->RefreshUI();
    return true;
}

void CUIPdf2Cad::Update(CCnvLst& list, CCnvOptions& options) {
    CCnvUI::Update(list, options);
    FillFormatCombo(Find<SComboBase>(L"cbx_fmt"), options, formats_);
    FillOutputFolderCombo(Find<SComboBase>(L"cbx_out_dir"), Find(L"btn_open_dir"), options);
    // Both checks come from the same flag, so exactly one of the buttons is checked.
    if (SWindow* merge = Find(L"rd_merge_pdf")) merge->SetCheck(options.pdfMerge);
    if (SWindow* split = Find(L"rd_split_pdf")) split->SetCheck(!options.pdfMerge);
}

// ---- CAD version --------------------------------------------------------------------------

void CUICad2Ver::Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model) {
    CCnvUI::Init(std::move(list), model);
    // Appending keeps the model's order inside each group, so front() is the first version the
    // model listed. The map sorts the groups by extension, and that order becomes the row order of
    // cbx_fmt.
    for (const CFileFormat& format : formats_) formatGroups_[format.extension].push_back(format);
    // A pick in the format list is a choice even of the format shown, which changes no selection.
    if (auto* formats = Find<SComboBase>(L"cbx_fmt")) {
        // The handler keeps plain pointers to this page object and to the combo, so both must
        // outlive the subscription.
        formats->GetListBox()->GetEventSet().Subscribe(SOUI::EVT_CMD, [this, formats](SOUI::EventArgs&) {
            if (TakeFormatGroup(formats->GetCurSel())) model_->RefreshUI();
            return false;
        });
    }
}

// For an index outside the groups it returns false and leaves options and combos as they were, so
// callers skip the refresh.
bool CUICad2Ver::TakeFormatGroup(int index) {
    // A format starts again at its group's first (oldest) version.
    if (index < 0 || index >= static_cast<int>(formatGroups_.size())) return false;
    auto group = formatGroups_.begin();
    // A map has no access by index, so the iterator is stepped to the group whose position equals
    // the combo row.
    std::advance(group, index);
    TakeFormat(model_->Options(), group->second.front());
    if (auto* versions = Find<SComboBase>(L"cbx_ver")) {
        // FillFixedCombo adds rows only to an empty combo, so the old group's versions must go
        // before the next Update can list the new ones. Muting keeps the reset from arriving in
        // OnEvent as a version choice, where a missing selection would store 0 in fmtVer.
        versions->GetEventSet().Mute();
        versions->ResetContent();
        versions->GetEventSet().Unmute();
    }
    return true;
}

bool CUICad2Ver::OnEvent(SOUI::EventArgs& args) {
    if (OnCommonEvent(args)) return true;
    CCnvOptions& options = model_->Options();
    if (IsSelChange(args, L"cbx_fmt")) {
        // The event counts as handled even without a valid group, but nothing changed, so no
        // refresh is asked for.
        if (!TakeFormatGroup(SelectedIndex(args))) return true;
    } else if (IsSelChange(args, L"cbx_ver")) {
        // The rows carry the version code as their data, so it is stored without a lookup;
        // extension and save type stay those of the group.
        options.fmtVer = SelectedData(args);
    } else {
        return false;
    }
    model_->RefreshUI();
    return true;
}

void CUICad2Ver::Update(CCnvLst& list, CCnvOptions& options) {
    CCnvUI::Update(list, options);
    FillOutputFolderCombo(Find<SComboBase>(L"cbx_out_dir"), Find(L"btn_open_dir"), options);
    if (auto* combo = Find<SComboBase>(L"cbx_fmt")) {
        combo->GetEventSet().Mute();
        // The groups don't change after Init, so the rows are added once and later calls only move
        // the selection.
        if (combo->GetCount() == 0)
            for (const auto& [extension, group] : formatGroups_) combo->InsertItem(-1, extension, -1, 0);
        int index = 0;
        // Counts through the map in the order the rows were inserted. When no group has the stored
        // extension, the selection stays as it was.
        for (const auto& [extension, group] : formatGroups_) {
            if (extension == options.fmtStr) combo->SetCurSel(index);
            ++index;
        }
        combo->GetEventSet().Unmute();
    }
    const auto group = formatGroups_.find(options.fmtStr);
    // A stored extension without a group has no versions to offer, so cbx_ver is left untouched.
    if (group == formatGroups_.end()) return;
    OptionNames versions;
    // The version code becomes the item data that OnEvent reads back through SelectedData.
    for (const CFileFormat& format : group->second) versions.emplace_back(format.version, format.description);
    FillFixedCombo(Find<SComboBase>(L"cbx_ver"), versions, options.fmtVer);
}

// ---- CAD format ---------------------------------------------------------------------------

void CUICad2Cad::Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model) {
    // formats_ exists only after the base class has run, and the descriptions must be in place
    // before the first Update copies them into the combo.
    CCnvUI::Init(std::move(list), model);
    DescribeByExtension(formats_);
}

bool CUICad2Cad::OnEvent(SOUI::EventArgs& args) {
    if (OnCommonEvent(args)) return true;
    // The format is the only choice this page handles itself.
    if (!IsSelChange(args, L"cbx_fmt")) return false;
    const int index = SelectedIndex(args);
    if (index >= 0 && index < static_cast<int>(formats_.size())) TakeFormat(model_->Options(), formats_[index]);
    model_->RefreshUI();
    return true;
}

void CUICad2Cad::Update(CCnvLst& list, CCnvOptions& options) {
    CCnvUI::Update(list, options);
    FillFormatCombo(Find<SComboBase>(L"cbx_fmt"), options, formats_);
    FillOutputFolderCombo(Find<SComboBase>(L"cbx_out_dir"), Find(L"btn_open_dir"), options);
}
