#pragma once
// SDlgOptionCommon: the viewer-wide options: whether the viewer is the default program for
// drawing files and whether the user is told of a newly received drawing (both through the
// file-association program beside the viewer), and the scale and decimals of measure texts.
// Nothing changes before "确定". Ends with 0 after applying, 1 when cancelled or closed, and 2
// when the user asked to pick the scale on screen (the button shown only for that caller).

#include <vector>

#include "mainwindow/dialogs/centred_dialog.h"
#include "mainwindow/dialogs/dim_scale_choices.h"

class COptionCommon;

namespace SOUI {

class SComboBoxEx;

class SDlgOptionCommon : public SDlgCentred {
public:
    enum Page { kGeneralPage = 0, kDimensionPage = 1 };
    enum Result { kApplied = 0, kCancelled = 1, kPickScale = 2 };

    SDlgOptionCommon(COptionCommon* options, bool show_set_scale, int page);

    int GetPage() const { return page_; }
    bool OnFireEvent(EventArgs& args) override;

protected:
    void OnInitDialog() override;
    bool OnUnhandledKey(UINT key) override;

private:
    // The controls from the options.
    void LoadControls();
    void ShowPage(int page);
    void Apply();

    COptionCommon* options_;
    bool show_set_scale_;
    int page_;
    std::vector<DimScaleChoice> scales_;
};

}  // namespace SOUI
