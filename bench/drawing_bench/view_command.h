#pragma once

// drawing-bench view FILE --size WxH: the drawing view on a headless window, through a fixed
// sequence of zooms and pans and a line markup whose end follows the pointer, with the time of
// each frame.
int viewCommand(int argc, char** argv);

#include <vector>

class CCadView;

// Frame times in milliseconds of the replayed session.
struct ViewFrames {
    std::vector<double> zooms, pans;
};
// Zoom to the extents, 10 wheel zooms in at a point, 20 pans of 50 pixels, 10 wheel zooms out,
// each frame timed until what it posted (the repaint) has been dispatched.
ViewFrames ReplayViewSession(CCadView& view, int width, int height);
// A line markup's end following the pointer across the view, 30 moves, as the console follows
// a move while the end is chosen (snapped point, tracker, repaint): each frame's milliseconds.
std::vector<double> ReplayLineTracker(CCadView& view, int width, int height);
// Dispatches whatever is queued.
void PumpQueued();
double Median(std::vector<double> values);
double Worst(const std::vector<double>& values);
