#pragma once

// drawing-bench render FILE --size WxH --background 0xRRGGBB --out PICTURE.png [--redraw]
// One JSON line: read, display lists, paint and PNG times; with --redraw also the time of a
// second picture after a pan, once the lists exist.
int renderCommand(int argc, char** argv);
