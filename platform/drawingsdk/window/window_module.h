#pragma once
// The graphics module of a program that shows drawings in windows. The graphics layer's own
// module draws pictures only; a program with windows registers this one in its place, so that
// programs without windows do not link or load the window system.

// Registers the graphics module ("WinOpenGL.txv") whose createDevice() makes a window device,
// after the graphics layer's modules (odgsRegisterModules); safe to call more than once.
void odgsRegisterWindowModule();
