#pragma once
// Polylines with widths and bulges turned into centre lines and filled outlines.

#include <vector>

#include "platform/drawingsdk/ge/ge_point.h"

// A 2D polyline vertex as drawings store it: bulge of the segment that starts here and the
// widths at its start and end.
struct OdGsPolylineVertex {
    OdGePoint2d point;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
};

// The centre line with arcs tessellated to the chord tolerance.
std::vector<OdGePoint2d> odgsPolylinePoints(const std::vector<OdGsPolylineVertex>& vertices, bool closed,
                                            double chordTolerance);

// Outlines of the segments of a polyline with widths, one closed loop per segment that has a
// width; segments without width are returned as centre-line pieces in thin.
void odgsWidePolyline(const std::vector<OdGsPolylineVertex>& vertices, bool closed, double chordTolerance,
                      std::vector<std::vector<OdGePoint2d>>& outlines, std::vector<std::vector<OdGePoint2d>>& thin);
