// The scale of measure texts: the common options' dimension page, and a line of known length
// picked on the drawing whose real length the user types.

#include <climits>
#include <cmath>

#include "commands/console/cad_console.h"
#include "drawing/cad_view.h"
#include "mainwindow/viewer_page/mdl_funtion.h"

namespace {

// While the page's own input runs, the drawing counts as being edited and point input is
// allowed; afterwards the view's cursor and the console's flags are as a finished command
// leaves them.
class BusyBracket {
public:
    explicit BusyBracket(CCadConsole& console) : console_(console) {
        if (CCadView* view = console_.GetView()) view->SetCursorByName(L"arrow");
        if (ExDbCommandContext* context = console_.GetCommandContext()) {
            context->SetIdle(false);
            context->SetRunning(true);
        }
    }
    ~BusyBracket() {
        if (CCadView* view = console_.GetView()) view->SetCursorByName(L"");
        if (ExDbCommandContext* context = console_.GetCommandContext()) {
            context->SetIdle(true);
            context->SetRunning(true);
        }
    }
    BusyBracket(const BusyBracket&) = delete;
    BusyBracket& operator=(const BusyBracket&) = delete;

private:
    CCadConsole& console_;
};

// The empty or unusable lengths count as the measured one, so that the scale becomes 1 : 1.
constexpr double kSmallestLength = double(1e-8f);

}  // namespace

std::pair<int, int> CMdlFuntion::ScaleFromLengths(double measured, double real) {
    if (!(measured > 0.0)) return {1, 1};
    if (!(std::fabs(real) >= kSmallestLength) || real < 0.0) real = measured;
    const double ratio = real / measured;
    if (ratio + 0.5 > 1.0) return {int(std::min(ratio + 0.5, double(INT_MAX))), 1};
    // One real unit for a power of ten of drawing units, whichever is nearest to the ratio.
    int denominator = 1;
    for (int candidate = 10; candidate <= 10000; candidate *= 10)
        if (std::fabs(std::log10(ratio * candidate)) < std::fabs(std::log10(ratio * denominator)))
            denominator = candidate;
    return {1, denominator};
}

int CMdlFuntion::ShowDimensionOptions() {
    CCadConsole* console = Console();
    if (!console) return 0;
    BusyBracket busy(*console);
    if (host_.ShowDimensionOptions() == 2) ScaleByKnownLength();
    return 0;
}

int CMdlFuntion::ScaleByKnownLength() {
    CCadConsole* console = Console();
    if (!console || !console->GetCommandContext()) return 0;
    BusyBracket busy(*console);
    ExDbCommandContext& context = *console->GetCommandContext();
    double measured = 0.0;
    try {
        context.putString(L"比例：点击左键选择一条已知长度的线段的起");
        const OdGePoint3d first = context.getPoint(OdString(), 0);
        if (!context.IsRunning()) return 0;
        context.putString(L"比例：点击左键选择这条线段的终点");
        const OdGePoint3d second = context.getPoint(OdString(), OdEdUserIO::kGptRubberBand);
        if (!context.IsRunning()) return 0;
        measured = first.distanceTo(second);
    } catch (const OdError&) {
        return 0;  // the input was given up; the scale stays
    }
    // Two picks of one point measure nothing to scale by.
    if (measured < kSmallestLength) return 0;
    double real = measured;
    if (!askRealLength_ || askRealLength_(real) != 1) return 0;
    const auto [numerator, denominator] = ScaleFromLengths(measured, real);
    host_.SetDimScale(numerator, denominator);
    return 0;
}
