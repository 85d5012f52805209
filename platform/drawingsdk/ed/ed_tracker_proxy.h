#pragma once
// A string tracker in front of a number tracker: while the user types, every text that reads
// as a number of the tracker's kind is handed on, so a rubber band follows a typed value too.

#include <climits>
#include <cwchar>
#include <type_traits>

#include "platform/drawingsdk/ed/ed_trackers.h"
#include "platform/drawingsdk/db/db_units_formatter.h"

template <class NumberTracker>
class OdEdTrackerProxy : public OdEdStringTracker {
public:
    explicit OdEdTrackerProxy(NumberTracker* target) : target_(target) {}

    void setValue(const OdString& text) override {
        if constexpr (std::is_base_of_v<OdEdIntegerTracker, NumberTracker>) {
            try {
                target_->setValue(OdUnitsFormatterTool::toInt(text, INT_MIN, INT_MAX));
            } catch (const OdError&) {
                // not a whole number (yet)
            }
        } else {
            wchar_t* end = nullptr;
            const double value = std::wcstod(text.c_str(), &end);
            if (end != text.c_str() && *end == L'\0') target_->setValue(value);
        }
    }
    int addDrawables(OdGsView* view) override { return target_->addDrawables(view); }
    void removeDrawables(OdGsView* view) override { target_->removeDrawables(view); }

private:
    NumberTracker* target_;  // the caller's, which outlives the request
};
