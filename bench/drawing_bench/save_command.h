#pragma once

// drawing-bench save DRAWING [--viewer PATH] [--no-window-manager]: the real viewer on a desktop
// of its own (an Xvfb of 1600x1000 with Openbox, as most users have a window manager), driven as
// a user drives it, on a copy of the drawing in a folder of the run's own:
//  - started with the drawing at GDK_SCALE=2 and again at GDK_SCALE=1, each until the drawing's
//    picture is complete (open_scale1_ms, open_scale2_ms, and their ratio), after an untimed
//    first start that meets the new profile and display server;
//  - 另存为 from the file menu: the save dialog's opening (save_dialog_open_ms), then from the
//    press of Return on the typed name to the toast (save_as_to_toast_ms) and to the dialog's
//    going (save_dialog_gone_ms);
//  - a line drawn, then the window closed and the question answered 保存: from the click to the
//    main window's going (close_with_save_ms) and to the process's end (close_exit_ms).
// One JSON line, which also says whether a window manager ran; a step that could not be done
// leaves its figure null and says why in "note" (and the exit code is 1).
int saveCommand(int argc, char** argv);
