/*
 * Creates vertices for a 2D polyline, builds a lightweight copy from them and finally appends them
 * to the polyline itself, in list order.
 */
#include "commands/markup/polyline_vertices.h"

OdDb2dVertexPtr NewVertex(OdDbDatabase* database, const OdGePoint3d& position) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->setDatabaseDefaults(database);
    vertex->setPosition(position);
    return vertex;
}

OdDbPolylinePtr PolylineTwin(const OdDb2dPolyline& polyline, const PolylineVertices& vertices) {
    OdDbPolylinePtr twin = OdDbPolyline::createObject();
    twin->setLayer(polyline.layerId());
    twin->setColor(polyline.color());
    twin->setClosed(polyline.isClosed());
    for (const OdDb2dVertexPtr& vertex : vertices) {
        const OdGePoint3d p = vertex->position();
        // Using the current count as index appends at the end, keeping the order; z is dropped,
        // since the lightweight vertex is two-dimensional.
        twin->addVertexAt(twin->numVerts(), OdGePoint2d(p.x, p.y), vertex->bulge());
    }
    return twin;
}

void FileVertices(OdDb2dPolyline& polyline, const PolylineVertices& vertices) {
    for (const OdDb2dVertexPtr& vertex : vertices) polyline.appendVertex(vertex.get());
}
