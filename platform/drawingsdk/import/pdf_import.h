#pragma once

// Makes the PDF import module "TD_PdfImport" known to the dynamic linker; safe to call again.
// Pages are read with MuPDF: paths become polylines (curves become splines), fills solid
// hatches, text spans texts with their size and position; pages lie side by side along x in
// millimetres, the first page of the range at the origin.
void odPdfImportRegisterModule();
