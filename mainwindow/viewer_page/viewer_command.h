#pragma once
// The viewer page's commands: the toolbar, menus and layout buttons name them by these ids;
// the usage events carry the same numbers.

#include <string>

namespace ViewerCommandId {
enum : int {
    kCancel = 0,
    kUndo = 1,
    kRedo = 2,
    kEraseMarkup = 3,
    kMeasureLength = 4,
    kMeasureArea = 5,
    kDimensionOptions = 6,
    kScaleByKnownLength = 7,
    kSingleLine = 8,
    kMultiLine = 9,
    kFreeLine = 10,
    kBox = 11,
    kLeader = 12,
    kCircle = 13,
    kText = 14,
    kLayers = 15,
    kSearchText = 16,
    kBackgroundColor = 17,
    kShowLayout = 18,
    kZoomFit = 19,
    kZoomIn = 20,
    kZoomOut = 21,
};
constexpr int kFirst = kCancel;
constexpr int kLast = kZoomOut;
}  // namespace ViewerCommandId

constexpr bool IsViewerCommand(int id) { return id >= ViewerCommandId::kFirst && id <= ViewerCommandId::kLast; }
constexpr bool IsZoomCommand(int id) { return id >= ViewerCommandId::kZoomFit && id <= ViewerCommandId::kZoomOut; }

// The drawing command that a markup or measure id runs; empty for the page's own commands.
std::wstring DrawingCommandName(int id);
