#pragma once

// drawing-bench batch FOLDER --to pdf|png|dwg2004 --out DIR
//
// Converts every DWG and DXF file in FOLDER and its sub-folders with the batch conversion's job,
// one after another on one worker as the conversion window does, and prints one JSON line with
// files, failed, seconds, files_per_s and peak_kb. For PDF it also prints LibreCAD's figures on
// the same run's DXF files (librecad dxf2pdf in one process, QT_QPA_PLATFORM=offscreen), and ours
// on those same DXF files, with the ratio.
int batchCommand(int argc, char** argv);
