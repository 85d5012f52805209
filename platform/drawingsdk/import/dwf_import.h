#pragma once

// Makes the DWF import module "TD_Dwf7Import" known to the dynamic linker; safe to call again.
// Its importer reads a DWF 6 package (or a classic W2D .dwf) named by "DwfPath" into
// "Database": each sheet becomes a layout (a sheet named "Model" model space) in paper
// millimetres; polylines stay polylines, polygons and contour sets become solid hatches,
// polytriangles solids, circles and ellipses and their arcs become circles, arcs and ellipses
// (discs and wedges hatches), texts texts; W2D layers become layers. Colours are true colours,
// or indices of "DwgPalette" (256 colours, passed as a 64-bit integer) where one matches and
// "PreserveColorIndices" is set. A package whose entries need a password gives
// kImportEncrypted.
void odDwfImportRegisterModule();
