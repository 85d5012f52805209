#pragma once
// The five conversion pages: what each fills from the mode's options and what each choice
// writes back. The start button, the open-folder button and the output folder are CCnvUI's.

#include <map>
#include <string>
#include <vector>

#include "convert/cnv_ui.h"

class CUICad2Pdf : public CCnvUI {
public:
    using CCnvUI::CCnvUI;
    bool OnEvent(SOUI::EventArgs& args) override;
    void Update(CCnvLst& list, CCnvOptions& options) override;
};

class CUICad2Bmp : public CCnvUI {
public:
    using CCnvUI::CCnvUI;
    bool OnEvent(SOUI::EventArgs& args) override;
    void Update(CCnvLst& list, CCnvOptions& options) override;
};

class CUIPdf2Cad : public CCnvUI {
public:
    using CCnvUI::CCnvUI;
    void Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model) override;
    bool OnEvent(SOUI::EventArgs& args) override;
    void Update(CCnvLst& list, CCnvOptions& options) override;
};

class CUICad2Ver : public CCnvUI {
public:
    using CCnvUI::CCnvUI;
    void Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model) override;
    bool OnEvent(SOUI::EventArgs& args) override;
    void Update(CCnvLst& list, CCnvOptions& options) override;

private:
    // The format group at the index with its first (oldest) version; false for no group.
    bool TakeFormatGroup(int index);

    // The outputs by extension, keys in order.
    std::map<std::wstring, std::vector<CFileFormat>> formatGroups_;
};

class CUICad2Cad : public CCnvUI {
public:
    using CCnvUI::CCnvUI;
    void Init(std::shared_ptr<CCnvLst> list, CMdlCnv* model) override;
    bool OnEvent(SOUI::EventArgs& args) override;
    void Update(CCnvLst& list, CCnvOptions& options) override;
};
