// The command context's geometric input: points picked or typed as coordinates, distances and
// angles measured from them, and the rubber band or frame that follows the cursor meanwhile.

#include <cmath>
#include <optional>
#include <vector>

#include "commands/input/ex_db_command_context.h"
#include "commands/input/keyword_list.h"
#include "commands/trackers/combo_tracker.h"
#include "commands/trackers/enh_rect_frame.h"
#include "commands/trackers/point_to_dist_tracker.h"
#include "commands/trackers/point_to_orient_tracker.h"
#include "commands/trackers/rubber_band.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/ed/ed_input_errors.h"
#include "platform/drawingsdk/ge/ge_tol.h"

namespace {

bool HasBlank(const OdString& keywords) { return keywords.str().find(L' ') != std::wstring::npos; }

// Tells text that is no number, which can be reported or passed on, from other errors, which the
// callers rethrow.
bool IsInvalidNumber(const OdError& error) { return error.code() == eInvalidInput; }

// The non-empty pieces between commas, at most three.
std::vector<OdString> CoordinatePieces(const std::wstring& text) {
    // Empty pieces are dropped rather than read as zero: 1,,2 gives 1 and 2, and 1,2,3,4 stops
    // after 3.
    std::vector<OdString> pieces;
    size_t start = 0;
    while (pieces.size() < 3 && start <= text.size()) {
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) comma = text.size();
        if (comma > start) pieces.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

// What a distance request was answered with: a point, or a distance typed as a number.
struct DistanceAnswer {
    // Meaningful only while typed is empty; a typed distance leaves it at its default, so test
    // typed first.
    OdGePoint3d point;
    std::optional<double> typed;
};

const wchar_t* DistanceMessage(bool tracked, const OdString& keywords) {
    if (tracked)
        return keywords.isEmpty() ? L"Requires numeric distance or second point."
                                  : L"Requires numeric distance, second point, or option keyword.";
    return keywords.isEmpty() ? L"Requires numeric distance or two points."
                              : L"Requires numeric distance, two points, or option keyword.";
}

// Asks for a point until it is picked or a usable distance is typed. `options` are the
// request's, `callerOptions` the ones the caller gave the distance input.
DistanceAnswer AskDistancePoint(ExDbCommandContext& context, const OdString& prompt, int options, int callerOptions,
                                const OdString& keywords, OdEdPointTracker* tracker) {
    // getPoint() is told to throw other text, so anything that is not coordinates lands here to be
    // tried as a number. Keywords and empty answers are not caught and leave the loop for the
    // caller.
    for (;;) {
        try {
            return {context.getPoint(prompt, options | OdEdUserIO::kInpThrowOther, nullptr, keywords, tracker), {}};
        } catch (const OdEdOtherInput& typed) {
            double value = 0;
            try {
                value = context.baseFormatter().unformatLinear(typed.string());
            } catch (const OdError& error) {
                if (!IsInvalidNumber(error)) throw;
                // Names the outer exception, since a bare throw here would rethrow the inner
                // number error. Only the caller's own options count, as the request adds
                // kInpThrowOther itself.
                if (callerOptions & OdEdUserIO::kInpThrowOther) throw typed;
                context.baseIO()->putError(DistanceMessage(tracker != nullptr, keywords));
                continue;
            }
            // Distances within 1e-10 of zero count as zero, so the sign test below does not see
            // tiny negatives when both options are set.
            if ((options & OdEdUserIO::kInpNonZero) && std::fabs(value) <= 1e-10) {
                context.baseIO()->putError(L"Value must be nonzero.");
                continue;
            }
            if ((options & OdEdUserIO::kInpNonNeg) && value < 0) {
                context.baseIO()->putError(L"Value must be not negative.");
                continue;
            }
            return {OdGePoint3d(), value};
        }
    }
}

}  // namespace

OdEdPointTrackerPtr ExDbCommandContext::createRubberBand(const OdGePoint3d& base, OdGsModel* model) const {
    return OdRxObjectImpl<RubberBand, OdEdPointTracker>::createObject(base, model);
}

OdEdPointTrackerPtr ExDbCommandContext::createRectFrame(const OdGePoint3d& base, OdGsModel* model) const {
    // Only the presence of data under this key is tested, not its value.
    if (arbitraryData(kEnhRectFrameKey))
        return OdRxObjectImpl<EnhRectFrame, OdEdPointTracker>::createObject(base, model);
    return OdRxObjectImpl<RectFrame, OdEdPointTracker>::createObject(base, model);
}

// Keywords are tried first and leave as OdEdKeyword. Text without the shape of coordinates leaves
// as OdEdOtherInput whatever the options; an empty result means coordinates with a piece that is
// no number, which getPoint() reports before asking again.
std::optional<OdGePoint3d> ExDbCommandContext::typedPoint(const OdString& text, int options, const OdString& keywords) {
    const std::wstring& typed = text.str();
    if (!keywords.isEmpty()) {
        KeywordList list;
        list.parse(keywords);
        list.check(text);
    }
    // "@dx,dy" is relative to the last point
    const bool relative = !typed.empty() && typed[0] == L'@';
    const std::wstring coordinates = relative ? typed.substr(1) : typed;
    const size_t comma = coordinates.find(L',');
    // A leading comma is refused here, because CoordinatePieces() would drop the empty piece and
    // shift y into x.
    if (comma == std::wstring::npos || comma == 0) throw OdEdOtherInput(text);
    const std::vector<OdString> pieces = CoordinatePieces(coordinates);
    if (pieces.size() < 2) throw OdEdOtherInput(text);
    // A missing z stays 0, or adds nothing to the last point's z when relative.
    double values[3] = {0, 0, 0};
    try {
        for (size_t i = 0; i < pieces.size(); ++i) values[i] = baseFormatter().unformatLinear(pieces[i]);
    } catch (const OdError& error) {
        if (!IsInvalidNumber(error)) throw;
        if (options & kInpThrowOther) throw OdEdOtherInput(text);
        return std::nullopt;
    }
    OdGePoint3d user(values[0], values[1], values[2]);
    // Offsets add up in user coordinates, so the last point is converted first. With the UCS
    // origin moved to (10,0,0) and last point (15,5,0), @1,2 gives (5,5,0) + (1,2,0) = (6,7,0),
    // which converts back to (16,7,0).
    if (relative) user = user + baseFormatter().toUserUcs(getLASTPOINT()).asVector();
    return baseFormatter().fromUserUcs(user);
}

bool ExDbCommandContext::withinLimits(const OdGePoint3d& point, int options) {
    // a cancelled or finished command takes whatever the console answered with: asking again
    // would find the same point outside for ever
    if ((options & kGptNoLimCheck) || !IsRunning() || IsIdle()) return true;
    const OdDbHeader& header = database()->header();
    if (header.getInt("$LIMCHECK") == 0) return true;
    const OdGePoint3d low = header.getPoint("$LIMMIN"), high = header.getPoint("$LIMMAX");
    const double t = OdGeContext::gTol.equalPoint;
    // The limits are inclusive, widened by the tolerance, and leave z out.
    return low.x - t <= point.x && point.x <= high.x + t && low.y - t <= point.y && point.y <= high.y + t;
}

OdGePoint3d ExDbCommandContext::getPoint(const OdString& prompt, int options, const OdGePoint3d* defaultValue,
                                         const OdString& keywords, OdEdPointTracker* tracker) {
    const OdString shown = prompt.isEmpty() ? OdString(L"Enter a point:") : prompt;
    OdEdPointTrackerPtr own;
    // The frame wins when both flags are set. Its base is the last point before this request.
    if (options & kGptRectFrame)
        own = createRectFrame(getLASTPOINT());
    else if (options & kGptRubberBand)
        own = createRubberBand(getLASTPOINT());
    OdEdPointTrackerPtr handed(tracker);
    // With both trackers present they are combined, so that the caller's is not displaced by the
    // built-in one.
    if (own) handed = tracker ? ComboTracker::create(own.get(), tracker) : own;
    const OdString invalidPoint = keywords.isEmpty() ? L"Invalid point." : L"Point or option keyword required.";

    for (;;) {
        OdGePoint3d point;
        try {
            point = io_->getPoint(shown, options, handed.get());
        } catch (const OdEdEmptyInput&) {
            // The stream reports emptiness in two ways. This one ignores defaultValue; empty text,
            // handled below, takes it.
            if (options & kInpThrowEmpty) throw;
            putError(invalidPoint);
            continue;
        } catch (const OdEdOtherInput& typed) {
            if (typed.string().isEmpty()) {
                if (options & kInpThrowEmpty) throw OdEdEmptyInput();
                if (!defaultValue) continue;
                point = *defaultValue;
            } else {
                // Exceptions from typedPoint() leave getPoint() altogether, because sibling catch
                // clauses do not see what a handler throws.
                const std::optional<OdGePoint3d> parsed = typedPoint(typed.string(), options, keywords);
                if (!parsed) {
                    putError(invalidPoint);
                    continue;
                }
                point = *parsed;
                // The stream returned text instead of a pick, so the tracker is moved to the
                // parsed point here.
                if (handed) handed->setValue(point);
            }
        }
        // Defaults and typed points pass through this test too.
        if (!withinLimits(point, options)) {
            putString(L"**Outside limits");
            continue;
        }
        // Stored once the point is accepted; a refused one leaves the base for @ input unchanged.
        setLASTPOINT(point);
        return point;
    }
}

double ExDbCommandContext::getDist(const OdString& prompt, int options, double defaultValue, const OdString& keywords,
                                   OdEdRealTracker* tracker) {
    const auto answer = [tracker](double distance) {
        if (tracker) tracker->setValue(distance);
        return distance;
    };
    OdString shown = prompt.isEmpty() ? OdString(L"Enter a distance:") : prompt;
    // Makes every empty answer arrive as OdEdEmptyInput, so the default distance is applied here
    // and not inside getPoint().
    const int requestOptions = options | kInpThrowEmpty;
    OdGePoint3d base = getLASTPOINT();
    if (!(options & kGdsFromLastPoint)) {
        DistanceAnswer first;
        try {
            first = AskDistancePoint(*this, shown, requestOptions, options, keywords, nullptr);
        } catch (const OdEdEmptyInput&) {
            // An empty first answer takes the default even when the caller set kInpThrowEmpty; the
            // second request honours that option.
            return answer(defaultValue);
        }
        if (first.typed) return answer(*first.typed);
        base = first.point;
        shown = L"Specify second point:";
    }

    const OdUnitsFormatter* ucs = drawing() ? &baseFormatter() : nullptr;
    OdSmartPtr<PointToDistTracker> measure;
    // Built after the first answer, because base is known only then.
    if (tracker) measure = OdRxObjectImpl<PointToDistTracker>::createObject(base, tracker, options, ucs, drawing());
    DistanceAnswer second;
    try {
        second = AskDistancePoint(*this, shown, requestOptions, options, keywords, measure.get());
    } catch (const OdEdEmptyInput&) {
        if (options & kInpThrowEmpty) throw;
        return answer(defaultValue);
    }
    if (second.typed) return answer(*second.typed);
    // A signed distance needs measure, which exists only when the caller gave a tracker; otherwise
    // the plain length is returned.
    if (measure && (options & kGdsSignedDist)) return answer(measure->distanceTo(second.point));
    return answer((second.point - base).length());
}

double ExDbCommandContext::getAngle(const OdString& prompt, int options, double defaultValue, const OdString& keywords,
                                    OdEdRealTracker* tracker) {
    const OdString shown = prompt.isEmpty() ? OdString(L"Specify an angle:") : prompt;
    // Read before asking, because getPoint() moves the last point to its answer.
    const OdGePoint3d base = getLASTPOINT();
    const double drawingBaseAngle = drawing() ? drawing()->header().getDouble("$ANGBASE") : 0.0;
    // kGanNoAngBase affects typed angles alone; picked ones are measured against $ANGBASE
    // regardless.
    const double typedBaseAngle = (options & kGanNoAngBase) ? 0.0 : drawingBaseAngle;
    const OdUnitsFormatter* ucs = drawing() ? &baseFormatter() : nullptr;
    OdEdPointTrackerPtr orient;
    if (tracker) orient = DbPointToOrientTracker::create(base, tracker, ucs, drawingBaseAngle);

    double result = defaultValue;
    try {
        const OdGePoint3d point =
            getPoint(shown, options | kInpThrowEmpty | kInpThrowOther, nullptr, keywords, orient.get());
        // Returns past the setValue() at the end, which serves typed and default angles.
        return DbPointToOrientTracker::angle(base, point, ucs, drawingBaseAngle);
    } catch (const OdEdOtherInput& typed) {
        try {
            // With a base angle of 90°, typing 180 gives 90°, or 180° under kGanNoAngBase.
            result = baseFormatter().unformatAngle(typed.string()) - typedBaseAngle;
        } catch (const OdError& error) {
            if (!IsInvalidNumber(error)) throw;
            if (options & kInpThrowOther) throw typed;
            // Text that is no angle is reported once and result keeps the default; nothing is
            // asked again.
            putError(HasBlank(keywords) ? L"Requires valid numeric angle or optional keyword."
                                        : L"Requires valid numeric angle.");
        }
    } catch (const OdEdEmptyInput&) {
        if (options & kInpThrowEmpty) throw;
    }
    if (tracker) tracker->setValue(result);
    return result;
}
