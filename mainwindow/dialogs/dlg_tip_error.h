#pragma once
// SDlgTipError: the summary shown when files of a batch could not be opened, added or
// converted: how many succeeded and failed, then each reason with the files that failed for it.
// From it the user reaches the customer service and the feedback page; after a conversion in
// which files succeeded, the main button leads to the output folder. Ends with 1 (main button)
// or 8 (close button, Esc).

#include <functional>
#include <memory>

#include "app/controller/failed_file_map.h"
#include "mainwindow/dialogs/centred_dialog.h"
#include "mainwindow/dialogs/error_rows.h"

namespace SOUI {

class SDlgTipError : public SDlgCentred {
public:
    // What the two service buttons do; the dialog stays open.
    struct Services {
        std::function<void()> open_customer_service;
        std::function<void()> show_feedback;
    };

    // `total` counts every file of the batch; a total below the failures counts none as
    // succeeded.
    SDlgTipError(const FailedFileMap& failures, int total, bool conversion, Services services = {});

    int Succeeded() const { return succeeded_; }
    int Failed() const { return failed_; }
    const std::shared_ptr<CAdtrError>& Adapter() const { return adapter_; }

    bool OnFireEvent(EventArgs& args) override;

protected:
    void OnInitDialog() override;
    bool OnUnhandledKey(UINT key) override;

private:
    int succeeded_ = 0;
    int failed_ = 0;
    bool conversion_ = false;
    Services services_;
    std::shared_ptr<CAdtrError> adapter_ = std::make_shared<CAdtrError>();
};

}  // namespace SOUI
