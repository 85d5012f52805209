#pragma once

// drawing-bench startup [--viewer PATH] [--idle-seconds N] [DRAWING...]: starts the viewer on the
// desktop of DISPLAY in a private set of user folders, with the first drawing on its command line
// as a file manager opens one (the others are handed to it by second starts once its picture is
// complete), and prints one JSON line: first_paint_ms (from the start to the first painted main
// window), splash_end_ms (to the splash's end), with drawings first_picture_ms (to the first
// drawing's complete picture: the window's last change before it stays unchanged while the viewer
// idles),
// idle_cpu_percent (the viewer's CPU while its shown window waits, over N seconds, 5 by default)
// and rss_mib / peak_rss_mib (its resident memory after that wait, and the most it held). A
// figure that could not be measured is null, with a note saying why.
int startupCommand(int argc, char** argv);
