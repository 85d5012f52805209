#pragma once
// Typed user input on top of a command context's IO stream: texts, keywords and numbers
// (OdEdBaseUserIO), points, distances and angles (OdEdUserIO), colours and selections of a
// drawing database (OdDbUserIO). Answers other than a value arrive as the errors of
// ed_input_errors.h.

#include <memory>

#include "platform/drawingsdk/db/cm_color.h"
#include "platform/drawingsdk/ed/ed_selection_set.h"
#include "platform/drawingsdk/ed/ed_trackers.h"

class OdGsModel;

class OdEdBaseUserIO : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdEdBaseUserIO);
    // Bits of an input request's options shared by every operation.
    enum {
        kInpNonEmpty = 0x2,
        kInpThrowOther = 0x40000000,                     // a text that is no valid value raises OdEdOtherInput
        kInpThrowEmpty = static_cast<int>(0x80000000u),  // an empty answer raises OdEdEmptyInput
    };

    virtual bool interactive() = 0;
    // The index of the keyword named; a negative default means an answer is required.
    virtual int getKeyword(const OdString& prompt, const OdString& keywords, int defaultIndex = -1, int options = 0,
                           OdEdIntegerTracker* tracker = nullptr) = 0;
    virtual int getInt(const OdString& prompt, int options = 0, int defaultValue = 0,
                       const OdString& keywords = OdString(), OdEdIntegerTracker* tracker = nullptr) = 0;
    virtual double getReal(const OdString& prompt, int options = 0, double defaultValue = 0.0,
                           const OdString& keywords = OdString(), OdEdRealTracker* tracker = nullptr) = 0;
    virtual OdString getString(const OdString& prompt, int options = 0, const OdString& defaultValue = OdString(),
                               const OdString& keywords = OdString(), OdEdStringTracker* tracker = nullptr) = 0;
    virtual void putString(const OdString& text) = 0;
    virtual std::shared_ptr<OdCmColor> getCmColor(const OdString& prompt, int options = 0,
                                                  const OdCmColor* defaultValue = nullptr,
                                                  const OdString& keywords = OdString(),
                                                  OdEdInputTracker* tracker = nullptr) = 0;
    virtual OdString getFilePath(const OdString& prompt, int options, const OdString& dialogCaption,
                                 const OdString& defaultExtension, const OdString& fileName, const OdString& filter,
                                 const OdString& keywords = OdString(), OdEdStringTracker* tracker = nullptr) = 0;
    virtual void putError(const OdString& text) { putString(text); }
};
using OdEdBaseUserIOPtr = OdSmartPtr<OdEdBaseUserIO>;

class OdEdUserIO : public OdEdBaseUserIO {
public:
    ODRX_DECLARE_MEMBERS(OdEdUserIO);
    // Bits of the options of point, distance and angle requests.
    enum {
        kGptNoLimCheck = 0x1,      // a point outside the drawing's limits is taken
        kGptRubberBand = 0x4,      // a rubber band from the last point follows the cursor
        kGptRectFrame = 0x8,       // a rectangle from the last point follows the cursor
        kGdsFromLastPoint = 0x80,  // a distance is measured from the last point
        kGanNoAngBase = 0x100,     // a typed angle is not turned by the drawing's base angle
        kGdsSignedDist = 0x400,    // the distance the caller's tracker is shown is the answer
        kInpNonZero = 0x1000,      // a typed zero distance is refused
        kInpNonNeg = 0x2000,       // a typed negative distance is refused
    };

    // The text-based answer: the path typed at the prompt, the file name when nothing is typed.
    OdString getFilePath(const OdString& prompt, int options, const OdString& dialogCaption,
                         const OdString& defaultExtension, const OdString& fileName, const OdString& filter,
                         const OdString& keywords = OdString(), OdEdStringTracker* tracker = nullptr) override;

    virtual OdGePoint3d getLASTPOINT() const = 0;
    virtual void setLASTPOINT(const OdGePoint3d& point) = 0;
    // Feedback drawn from a base point to the cursor, in the given model (or one of its own).
    virtual OdEdPointTrackerPtr createRubberBand(const OdGePoint3d& base, OdGsModel* model = nullptr) const = 0;
    virtual OdEdPointTrackerPtr createRectFrame(const OdGePoint3d& base, OdGsModel* model = nullptr) const = 0;
    virtual OdGePoint3d getPoint(const OdString& prompt, int options = 0, const OdGePoint3d* defaultValue = nullptr,
                                 const OdString& keywords = OdString(), OdEdPointTracker* tracker = nullptr) = 0;
    // In radians.
    virtual double getAngle(const OdString& prompt, int options = 0, double defaultValue = 0.0,
                            const OdString& keywords = OdString(), OdEdRealTracker* tracker = nullptr) = 0;
    virtual double getDist(const OdString& prompt, int options = 0, double defaultValue = 0.0,
                           const OdString& keywords = OdString(), OdEdRealTracker* tracker = nullptr) = 0;
};
using OdEdUserIOPtr = OdSmartPtr<OdEdUserIO>;

class OdDbUserIO : public OdEdUserIO {
public:
    ODRX_DECLARE_MEMBERS(OdDbUserIO);
    // The set selected before the command started, which a selection request may take.
    virtual void setPickfirst(OdDbSelectionSet* set) = 0;
    virtual OdDbSelectionSetPtr pickfirst() = 0;
    virtual OdCmColor getColor(const OdString& prompt, int options = 0, const OdCmColor* defaultValue = nullptr,
                               const OdString& keywords = OdString(), OdEdInputTracker* tracker = nullptr) = 0;
    // The tracker, when given, approves each change to the result; the point list, when given,
    // receives the point picked at each cycle (not corners, fence or polygon points).
    virtual OdDbSelectionSetPtr select(const OdString& prompt = OdString(), int options = 0,
                                       const OdDbSelectionSet* defaultValue = nullptr,
                                       const OdString& keywords = OdString(), OdSSetTracker* tracker = nullptr,
                                       std::vector<OdGePoint3d>* points = nullptr) = 0;
};
using OdDbUserIOPtr = OdSmartPtr<OdDbUserIO>;
