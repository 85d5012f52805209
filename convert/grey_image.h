#pragma once
// The grey line colours of the picture conversion.

namespace Gdiplus {
class Bitmap;
}

// Every pixel becomes grey = 0.299 red + 0.587 green + 0.114 blue (truncated) in its red,
// green and blue; alpha stays. False when the pixels cannot be reached.
bool MakeBitmapGrey(Gdiplus::Bitmap& bitmap);
