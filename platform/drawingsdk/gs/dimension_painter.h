#pragma once
// A dimension's graphics worked out from its own points and its dimension style, handed to an
// output: the display list of a view, or the entities of the block a file shows it by.

#include <vector>

#include "platform/drawingsdk/gs/display_list.h"
#include "platform/drawingsdk/gs/entity_draw.h"

class OdGsDimensionOutput {
public:
    virtual ~OdGsDimensionOutput() = default;
    // The dimension style's colour of what follows: 0 by block, 256 by layer, an index, or a
    // true colour in its raw form (odDbDimColorIsTrueColor).
    virtual void setColor(int color) = 0;
    virtual void polyline(const std::vector<OdGePoint2d>& points) = 0;
    virtual void arc(const OdGsArc& arc) = 0;
    // A closed filled arrowhead, as odgsArrowHeadCorners gives its corners.
    virtual void arrowHead(const OdGePoint2d& tip, const OdGeVector2d& back, double size) = 0;
    virtual void text(const OdGsMTextRequest& request) = 0;
};

// Points are in world x and y, as a plan view shows them.
void odgsPaintDimension(const OdDbDimension& dimension, OdGsDimensionOutput& output);
