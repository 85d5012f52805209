#pragma once
// The page of a conversion mode: binds the mode's list to the page's list view, registers the
// drop target, keeps the empty-list placeholder, the header and the start button up to date,
// fills the output format and folder lists, and writes the user's choices into the mode's
// options. CCnvUI::Create makes the page class of a page id.

#include <memory>
#include <vector>

#include "convert/cnv_lst.h"
#include "convert/cnv_options.h"
#include "convert/cnv_tables.h"

#include "platform/soui/window.h"

namespace SOUI {
class EventArgs;
class SComboBase;
class SMCListView;
}  // namespace SOUI
class CMdlCnv;

class CCnvUI {
public:
    explicit CCnvUI(SOUI::SWindow* page) : page_(page) {}
    virtual ~CCnvUI() = default;
    CCnvUI(const CCnvUI&) = delete;
    CCnvUI& operator=(const CCnvUI&) = delete;

    // The page class of the id (3 to 7), a plain page for any other id; the caller owns it.
    static CCnvUI* Create(int pageId, SOUI::SWindow* page);

    // True when the event was the page's.
    virtual bool OnEvent(SOUI::EventArgs& args);
    virtual void Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model);
    virtual void Update(CCnvLst& list, CCnvOptions& options);

    SOUI::SWindow* Page() const { return page_; }

protected:
    template <class T = SOUI::SWindow>
    T* Find(const wchar_t* name) const;
    // Fills the format list once with the descriptions and selects fmt_str / fmt_val.
    static void FillFormatCombo(SOUI::SComboBase* combo, const CCnvOptions& options,
                                const std::vector<CFileFormat>& formats);
    // "与源文件目录相同" (-1), "自定义目录" (1), the output folder (0); shows the open-folder
    // button only while the output goes to the chosen folder.
    static void FillOutputFolderCombo(SOUI::SComboBase* combo, SOUI::SWindow* openButton, const CCnvOptions& options);
    // A fixed list, filled once and selected by item data, without raising events.
    static void FillFixedCombo(SOUI::SComboBase* combo, const OptionNames& items, int selected);
    // The start button, the open-folder button and the output folder choice, shared by every
    // page; true when handled.
    bool OnCommonEvent(SOUI::EventArgs& args);
    void OnOutputFolderChosen();

    SOUI::SWindow* page_;
    SOUI::SMCListView* listView_ = nullptr;
    SOUI::SWindow* placeholder_ = nullptr;
    CMdlCnv* model_ = nullptr;
    std::vector<CFileFormat> formats_;
};

template <class T>
T* CCnvUI::Find(const wchar_t* name) const {
    return page_ ? page_->FindChildByName2<T>(name) : nullptr;
}
