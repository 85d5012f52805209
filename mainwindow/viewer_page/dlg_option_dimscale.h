#pragma once
// SDlgOptionDimscale: asks the real length of the line the user picked, showing its measured
// length first; the scale of the measure texts follows from the two.

#include "mainwindow/dialogs/centred_dialog.h"

class SDlgOptionDimscale : public SOUI::SDlgCentred {
public:
    explicit SDlgOptionDimscale(double length);
    // What the edit field holds: 0 when it is empty or not a number.
    double GetLength() const { return length_; }

protected:
    void OnInitDialog() override;

private:
    double length_;
    SOUI::SWindow* edit_ = nullptr;
};

// Runs the dialog over the top window with the measured length; 1 when the user confirmed,
// with `length` then the typed one.
int AskRealLength(double& length);
