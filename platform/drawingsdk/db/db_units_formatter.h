#pragma once
// Texts of values as a user types and reads them: distances, angles, colours, and points in
// the user's coordinate system. Texts that are not values raise OdError(eInvalidInput) saying
// what was expected. Each drawing has one, set as its header says (OdDbDatabase::formatter).

#include "platform/drawingsdk/db/cm_color.h"
#include "platform/drawingsdk/ge/ge_matrix3d.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdUnitsFormatter : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdUnitsFormatter);

    // How distances are written, as the drawing's LUNITS: 1 scientific, 2 decimal, 3 engineering
    // (feet and decimal inches), 4 architectural (feet and fractional inches), 5 fractional.
    enum LinearUnits { kScientific = 1, kDecimal, kEngineering, kArchitectural, kFractional };
    // How angles are written, as AUNITS: 0 decimal degrees, 1 degrees, minutes and seconds,
    // 2 grads, 3 radians, 4 surveyor's bearings.
    enum AngularUnits { kDegrees = 0, kDegreesMinutesSeconds, kGrads, kRadians, kSurveyors };

    int linearUnits() const { return linearUnits_; }
    void setLinearUnits(int units) { linearUnits_ = units; }
    int angularUnits() const { return angularUnits_; }
    void setAngularUnits(int units) { angularUnits_ = units; }
    // Decimal places of formatted distances and angles (LUPREC, AUPREC); for fractions the
    // power of two of the smallest denominator, for degrees, minutes and seconds 0 degrees only,
    // 1-2 with minutes, 3-4 with seconds, beyond that decimals of the seconds.
    int linearPrecision() const { return linearPrecision_; }
    void setLinearPrecision(int places) { linearPrecision_ = places; }
    int angularPrecision() const { return angularPrecision_; }
    void setAngularPrecision(int places) { angularPrecision_ = places; }

    OdString formatLinear(double value) const;
    // A decimal number, optionally signed, optionally with an exponent.
    double unformatLinear(const OdString& text) const;

    // Angles are radians in and out of the program; texts in the angular units.
    OdString formatAngle(double radians) const;
    // Degrees, or radians with a trailing "r", or gradians with a trailing "g".
    double unformatAngle(const OdString& text) const;

    // BYLAYER, BYBLOCK, a colour index 1..255 (or the name of one of the first seven: red,
    // yellow, green, cyan, blue, magenta, white), or a true colour "r,g,b".
    OdString formatCmColor(const OdCmColor& color) const;
    OdCmColor unformatCmColor(const OdString& text) const;

    // The user coordinate system, world coordinates by default.
    void setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis);
    OdGePoint3d toUserUcs(const OdGePoint3d& world) const;
    OdGePoint3d fromUserUcs(const OdGePoint3d& user) const;

private:
    int linearUnits_ = kDecimal;
    int angularUnits_ = kDegrees;
    int linearPrecision_ = 4;
    int angularPrecision_ = 0;
    OdGeMatrix3d ucsToWorld_ = OdGeMatrix3d::kIdentity;
    OdGeMatrix3d worldToUcs_ = OdGeMatrix3d::kIdentity;
};
using OdUnitsFormatterPtr = OdSmartPtr<OdUnitsFormatter>;

namespace OdUnitsFormatterTool {
// A whole number in [min, max]; anything else raises OdError(eInvalidInput).
int toInt(const OdString& text, int min, int max);
}  // namespace OdUnitsFormatterTool
