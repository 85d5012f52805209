#pragma once

// drawing-bench view FILE --size WxH: the drawing view on a headless window, through a fixed
// sequence of zooms and pans, with the time of each frame.
int viewCommand(int argc, char** argv);
