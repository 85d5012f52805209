/*
 * Holds a leader as a list of path points plus the ids of its dimension style and its annotation.
 * The public members only read this state; it is filled from a file through dxfInGroup, one group
 * at a time, and dxfOutGroups writes it back out.
 */
#pragma once
// Leaders: the path from an arrowhead to an annotation, with the dimension style that draws it.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_curve.h"

class OdDbLeader : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbLeader);
    const std::vector<OdGePoint3d>& vertices() const { return m_vertices; }
    bool hasArrowHead() const { return m_arrow != 0; }
    bool isSplined() const { return m_pathType != 0; }
    OdDbObjectId dimensionStyle() const { return m_dimStyle; }
    OdDbObjectId annotationObjId() const { return m_annotation; }
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    OdDbObjectId m_dimStyle, m_annotation;
    // A leader nothing has been read into has an arrow head and a straight path, because
    // hasArrowHead and isSplined only compare these numbers with zero.
    int16_t m_arrow = 1, m_pathType = 0, m_creation = 3, m_hookDirection = 0, m_hookFlag = 0;
    double m_textHeight = 1, m_textWidth = 1;
    std::vector<OdGePoint3d> m_vertices;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_horizontal = OdGeVector3d::kXAxis, m_blockOffset,
                 m_annotationOffset;
};
