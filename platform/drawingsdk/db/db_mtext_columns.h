#pragma once
// Column settings of a multi-line text: static columns of one height, or dynamic ones that grow
// as the text needs, each optionally with its own height.

#include <algorithm>
#include <vector>

struct OdDbMTextColumns {
    enum class Type { kNone = 0, kStatic = 1, kDynamic = 2 };
    Type type = Type::kNone;
    int count = 0;                // static, and dynamic with manual heights; the last one takes the rest
    double width = 0.0;           // each column's width (the wrapping width)
    double gutter = 0.0;          // space between columns
    double height = 0.0;          // the text's defined height: every column's, unless heights says otherwise
    std::vector<double> heights;  // dynamic columns with manual heights, one per column
    double laidOutWidth = 0.0;  // the size the columns took when last laid out, where the drawing
    double laidOutHeight = 0.0; // records it (2018 and later); 0 when it does not
    bool autoHeight = false;
    bool flowReversed = false;  // columns laid out right to left
    bool active() const { return type != Type::kNone && width > 0; }
    // The frame the columns fill: all of them side by side (one when the count is not known), as
    // tall as the defined height or the tallest column.
    double frameWidth() const {
        const int n = std::max(count, 1);
        return n * width + (n - 1) * gutter;
    }
    double frameHeight() const {
        double h = height;
        for (double columnHeight : heights) h = std::max(h, columnHeight);
        return h;
    }
};
