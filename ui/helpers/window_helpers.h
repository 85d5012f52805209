#pragma once
// Small helpers over windows and sizes that the dialogs and controls share.

#include "platform/win32/window_types.h"

// value × percent / 100, rounded to the nearest integer, halves up.
int ScaleByPercent(int value, int percent);
// Brings a live window to the front; always 1.
int ActivateWindowIfAlive(HWND hwnd);
// Moves the rectangle (size kept) inside the bounds; false when either is null or it does not fit.
bool KeepRectInside(RECT* rect, const RECT* bounds);
