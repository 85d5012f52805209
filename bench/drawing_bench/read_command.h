#pragma once

// drawing-bench read FILE...: one JSON line per file
int readCommand(int argc, char** argv);
