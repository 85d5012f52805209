#pragma once

// drawing-bench open FILE...: the files opened at once through the application controller's
// reading path (admission, the read worker, the drain one result at a time, the open list),
// headless, beside the kernel's own reads of the same files in the same run. One JSON line:
// files, total_ms, first_shown_ms, kernel_read_sum_ms, peak_kb.
int openCommand(int argc, char** argv);
