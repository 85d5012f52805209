/*
 * Draws the band by walking from the base point to the cursor in world units, with dash and gap
 * converted from pixels by the view's scale. The cursor is stored by setValue, which then reports
 * the change, and worldDraw works the dashes out afresh on each call. Without a usable scale the
 * band is one solid segment.
 */
#include "commands/trackers/rubber_band.h"

#include "commands/trackers/tracker_geometry.h"

OdEdPointTrackerPtr RubberBand::create(const OdGePoint3d& base) {
    return OdRxObjectImpl<RubberBand>::createObject(base);
}

void RubberBand::setValue(const OdGePoint3d& point) {
    current_ = point;
    changed();
}

bool RubberBand::worldDraw(OdGiWorldDraw* wd) const {
    wd->subEntityTraits().setColor(kColorIndex);
    OdGeVector3d direction = current_ - base_;
    const double length = direction.length();
    const double perUnit = wd->viewport() ? pixelsPerUnit(*wd->viewport()) : 0.0;
    // Catches a zero length before the division below, and a scale that is zero, negative or not a
    // number.
    if (length == 0.0 || !(perUnit > 0.0)) {
        drawSegment(*wd, base_, current_);
        return true;
    }
    direction = direction / length;
    const double dash = kDashPixels / perUnit, gap = kGapPixels / perUnit;
    OdGePoint3d start = base_;
    double covered = 0.0;
    // At 45 pixels the first dash ends at 20, the gap at 30, and the next dash would reach 50, so
    // it is cut at the cursor after 15. At 30 the gap ends exactly on the cursor and the loop
    // stops.
    do {
        covered += dash;
        if (covered > length) {
            drawSegment(*wd, start, current_);
            break;
        }
        const OdGePoint3d end = start + direction * dash;
        drawSegment(*wd, start, end);
        start = end + direction * gap;
        covered += gap;
    } while (covered < length);
    return true;
}
