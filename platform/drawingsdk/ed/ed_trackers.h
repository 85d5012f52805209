#pragma once
// Live feedback of an input request: the IO stream hands every value the user is about to
// give (the cursor point, the text typed so far) to the request's tracker, which may draw it.

#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdGsView;

class OdEdInputTracker : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdInputTracker);
    // Puts the tracker's drawables into the view; answers how many it added.
    virtual int addDrawables(OdGsView* view) = 0;
    virtual void removeDrawables(OdGsView* view) = 0;
};
using OdEdInputTrackerPtr = OdSmartPtr<OdEdInputTracker>;

class OdEdPointTracker : public OdEdInputTracker {
public:
    ODRX_DECLARE_MEMBERS(OdEdPointTracker);
    virtual void setValue(const OdGePoint3d& value) = 0;
};
using OdEdPointTrackerPtr = OdSmartPtr<OdEdPointTracker>;

// A point tracker drawn from a fixed point (a rubber band, a frame).
class OdEdPointDefTracker : public OdEdPointTracker {
public:
    ODRX_DECLARE_MEMBERS(OdEdPointDefTracker);
    virtual OdGePoint3d basePoint() const = 0;
};
using OdEdPointDefTrackerPtr = OdSmartPtr<OdEdPointDefTracker>;

class OdEdRealTracker : public OdEdInputTracker {
public:
    ODRX_DECLARE_MEMBERS(OdEdRealTracker);
    virtual void setValue(double value) = 0;
};
using OdEdRealTrackerPtr = OdSmartPtr<OdEdRealTracker>;

class OdEdIntegerTracker : public OdEdInputTracker {
public:
    ODRX_DECLARE_MEMBERS(OdEdIntegerTracker);
    virtual void setValue(int value) = 0;
};
using OdEdIntegerTrackerPtr = OdSmartPtr<OdEdIntegerTracker>;

class OdEdStringTracker : public OdEdInputTracker {
public:
    ODRX_DECLARE_MEMBERS(OdEdStringTracker);
    virtual void setValue(const OdString& value) = 0;
};
using OdEdStringTrackerPtr = OdSmartPtr<OdEdStringTracker>;
