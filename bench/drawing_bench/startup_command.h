#pragma once

// drawing-bench startup [--viewer PATH] [--idle-seconds N]: starts the viewer on the desktop of
// DISPLAY in a private set of user folders and prints one JSON line: first_paint_ms (from the
// start to the first painted main window), splash_end_ms (to the splash's end) and
// idle_cpu_percent (the viewer's CPU while its shown window waits, over N seconds, 5 by
// default). A figure that could not be measured is null, with a note saying why.
int startupCommand(int argc, char** argv);
