#pragma once
// A page of the main window, behind which the controller switches: page 1 is the home page,
// page 2 the viewer page that shows the current drawing.

#include <cstdint>

namespace SOUI {
class SCtrlPart;
}
class IMainWindow;

// Page ids of the main window's two pages.
constexpr std::int32_t kPageHome = 1;
constexpr std::int32_t kPageViewer = 2;

class IBllMdl {
public:
    // Deleting a module through the interface deletes the whole module.
    virtual ~IBllMdl() = default;
    // kPageHome or kPageViewer.
    virtual std::int32_t GetPageId() = 0;
    // Builds the page's UI on the part of the main window that holds its sub-layout; 0.
    virtual int Create(IMainWindow* host, SOUI::SCtrlPart* part) = 0;
    // Redraws the page from the current state; 0.
    virtual int Refresh() = 0;
    // 0 lets the controller leave the page (the controller passes 0).
    virtual int OnLeave(std::int32_t value) = 0;
    // Called after the switch with the index of the drawing to show (-1 for the home page); 0.
    virtual int OnEnter(std::int32_t index) = 0;
};

// The viewer page: beyond the page operations, Ctrl+S saves its current drawing through it.
class IViewerPageMdl : public IBllMdl {
public:
    virtual void SaveCurrent() = 0;
};
