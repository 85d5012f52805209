#pragma once

// drawing-bench page FILE --size WxH: the drawing in the viewer page of a window on the desktop
// (run under Xvfb), through a replayed session (zoom extents, 10 wheel zooms, 20 pans, a layout
// switch, a line markup, undo), with each step's median and worst frame time, and the same
// steps on the drawing view alone in a window of the same size, measured in the same run.
int pageCommand(int argc, char** argv);
