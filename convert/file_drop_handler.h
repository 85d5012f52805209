#pragma once
// The receiver of files dropped on an element (see CDropTarget).

#include "platform/win32/clipboard.h"

class IFileDropHandler {
public:
    virtual ~IFileDropHandler() = default;
    // Whether drops are accepted now.
    virtual bool CanAcceptDrop() { return true; }
    // The dropped file list, valid only during the call.
    virtual void OnDropFiles(HDROP drop) = 0;
    // 0 a drag entered and is accepted, 1 it left or was dropped.
    virtual void OnDragState(int) {}
};
