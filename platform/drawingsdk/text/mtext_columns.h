#pragma once
// Flow of a multi-line text's lines into its columns.

#include <vector>

#include "platform/drawingsdk/db/db_mtext_columns.h"

struct OdColumnLine {
    double height = 0.0;            // the line's tallest character
    bool columnBreakAfter = false;  // the line ended with a column break
    bool blank = false;             // the line holds nothing but its break
};

struct OdColumnPlacement {
    std::vector<int> column;       // per line: the column's position from the left
    std::vector<double> baseline;  // per line: below the column's top (negative)
    int columns = 1;
    double depth = 0.0;  // the deepest column's last baseline, positive
};

// Without active columns every line goes to one column, line under line.
OdColumnPlacement odPlaceLinesInColumns(const std::vector<OdColumnLine>& lines, double spacing,
                                        const OdDbMTextColumns& columns);
