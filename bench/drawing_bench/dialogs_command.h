#pragma once

// drawing-bench dialogs FILE [--search TEXT]: the layer dialog opened over the drawing, a layer
// switched off and on with the view redrawn, and a text search over every text of the drawing.
int dialogsCommand(int argc, char** argv);
