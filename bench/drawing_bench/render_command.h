#pragma once

// drawing-bench render FILE --size WxH --background 0xRRGGBB --out PICTURE.png
int renderCommand(int argc, char** argv);
