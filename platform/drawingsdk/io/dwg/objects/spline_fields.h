#pragma once
// A spline's own fields as DWG stores them, shared by SPLINE and the kinds built on a spline
// (HELIX): the decoder reads them from the bit stream and writes the AcDbSpline groups, the
// encoder takes them back from those groups.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

class Decoding;
class Encoding;
class GroupView;

struct SplineFields {
    bool byFitPoints = false;  // defined by fit points rather than control points
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    double fitTolerance = 0, knotTolerance = 0, controlTolerance = 0;
    DwgPoint3 startTangent, endTangent;
    std::vector<double> knots, weights;
    std::vector<DwgPoint3> controls, fits;
};

// The spline's fields after the entity's common data.
SplineFields ReadSplineFields(Decoding& x);
// The AcDbSpline subclass of those fields; `flags` are the DXF flags DWG does not keep (planar).
void WriteSplineGroups(Decoding& x, const SplineFields& s, int flags);
// The fields of an AcDbSpline subclass, in DWG bit order.
void EncodeSplineFields(Encoding& x, const GroupView& spline);

}  // namespace dwgio
