#pragma once

// drawing-bench convert IN OUT --type dxf|dxfb|dwg|pdf|svg|dwf|png|jpg|bmp [--version AC1015|...|AC1032]
//
// Opens IN as the product does (the drawing document's full open) and writes OUT through the
// document layer: a save for the drawing formats, the exports for the others. Prints one JSON
// line with the timings, the peak memory and the warnings of the save. OUT is replaced only by a
// complete file.
int convertCommand(int argc, char** argv);
