#pragma once
// A 2D polyline being drawn keeps its vertices itself until it lies in the drawing, as the
// kernel files vertices only under a polyline that has a database. Until then it is shown and
// measured through a lightweight twin.

#include <vector>

#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_vertex.h"

using PolylineVertices = std::vector<OdDb2dVertexPtr>;

// A vertex with the database defaults at the position.
OdDb2dVertexPtr NewVertex(OdDbDatabase* database, const OdGePoint3d& position);
// A lightweight polyline through the vertices with the polyline's layer, colour, closure and
// bulges.
OdDbPolylinePtr PolylineTwin(const OdDb2dPolyline& polyline, const PolylineVertices& vertices);
// Files the vertices under the polyline, which must lie in the drawing by now.
void FileVertices(OdDb2dPolyline& polyline, const PolylineVertices& vertices);
