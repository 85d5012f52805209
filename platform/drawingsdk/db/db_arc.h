/*
 * Adds two angles to the circle and overrides what differs for an open curve.
 */
#pragma once
// Arcs: a circle swept from a start to an end angle.

#include "platform/drawingsdk/db/db_circle.h"

class OdDbArc : public OdDbCircle {
    ODDB_DECLARE_MEMBERS(OdDbArc);
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double a) {
        // Must come before the assignment, so that a refused write leaves the angle as it was.
        assertWriteEnabled();
        m_startAngle = a;
    }
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double a) {
        assertWriteEnabled();
        m_endAngle = a;
    }
    // Fixed, whatever the angles are, even if they span a full turn.
    bool isClosed() const override { return false; }
    OdResult getArea(double& area) const override;
    OdGeCircArc3d geometry() const override;

private:
    double m_startAngle = 0, m_endAngle = 0;
};
using OdDbArcPtr = OdSmartPtr<OdDbArc>;
