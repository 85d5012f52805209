#include "commands/markup/dim_line_command.h"

#include <initializer_list>
#include <utility>

#include "commands/markup/markup_command_support.h"
#include "commands/trackers/transient_entities.h"
#include "drawing/dim_helper.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/db/res_buf.h"

namespace {

constexpr int kRubberBandFromLastPoint = 0x4;
// The measure colour, pure green, as a true colour in the raw form overrides keep it in.
constexpr int32_t kMeasureTrueColor = static_cast<int32_t>(0xC200FF00u);
// The height of the jog symbol, in text heights, and the application that keeps it.
constexpr double kJogSymbolHeight = 1.5;
constexpr const wchar_t* kJogApplication = L"ACAD_DSTYLE_DIMJAG";

OdResBufPtr Rb(int restype) { return OdResBuf::newRb(restype); }

// The dimension's own settings, as files keep them: group code and value pairs in the "DSTYLE"
// list of its application data. All sizes are multiples of the on-screen unit u.
void SetOverrides(OdDbAlignedDimension& dimension, double u) {
    OdResBufPtr head = Rb(1001);
    head->setString(L"ACAD");
    OdResBufPtr tail = head;
    auto append = [&](OdResBufPtr rb) {
        tail->setNext(rb.get());
        tail = rb;
    };
    auto text = [&](int restype, const wchar_t* value) {
        OdResBufPtr rb = Rb(restype);
        rb->setString(value);
        append(rb);
    };
    auto setting = [&](int16_t code, OdResBufPtr value) {
        OdResBufPtr key = Rb(1070);
        key->setInt16(code);
        append(key);
        append(value);
    };
    auto integer = [&](int16_t code, int16_t value) {
        OdResBufPtr rb = Rb(1070);
        rb->setInt16(value);
        setting(code, rb);
    };
    auto real = [&](int16_t code, double value) {
        OdResBufPtr rb = Rb(1040);
        rb->setDouble(value);
        setting(code, rb);
    };
    text(1000, L"DSTYLE");
    text(1002, L"{");
    for (auto [code, value] : std::initializer_list<std::pair<int16_t, int16_t>>{
             {280, 0},  // text justification
             {77, 0},   // vertical text position
             {73, 0},   // text inside horizontal
             {271, 2},  // decimal places
             {289, 0},  // fit of text and arrows
             {174, 0},  // text inside extension lines
             {172, 0},  // force line inside
             {290, 0},  // fixed-length extension lines
         })
        integer(code, value);
    // dimension-line, extension-line and text colours
    for (int16_t code : {176, 177, 178}) {
        OdResBufPtr rb = Rb(1071);
        rb->setInt32(kMeasureTrueColor);
        setting(code, rb);
    }
    // no arrow blocks (the plain filled arrow) and no linetypes, whatever the style names
    for (int16_t code : {343, 344, 342, 341, 345, 346, 347}) {
        OdResBufPtr none = Rb(1005);
        none->setString(L"0");  // extended data keeps handles as their hexadecimal text
        setting(code, none);
    }
    for (auto [code, value] : std::initializer_list<std::pair<int16_t, double>>{
             {40, 1.0},       // overall scale
             {140, u},        // text height
             {145, 0.0},      // text vertical position factor
             {147, u / 2.5},  // text gap
             {44, u},         // extension beyond the dimension line
             {41, 1.5 * u},   // arrow size
             {42, 0.0},       // extension-line offset from origin
         })
        real(code, value);
    text(1002, L"}");
    dimension.setXData(head.get());
}

// The jog symbol's height, kept by its own application.
void SetJogSymbolHeight(OdDbAlignedDimension& dimension, OdDbDatabase* database, double height) {
    GetRegApp(database, kJogApplication);
    OdResBufPtr head = Rb(1001);
    head->setString(kJogApplication);
    OdResBufPtr code = Rb(1070);
    code->setInt16(388);
    OdResBufPtr value = Rb(1040);
    value->setDouble(height);
    head->setNext(code.get());
    code->setNext(value.get());
    dimension.setXData(head.get());
}

// Rebuilds the dimension at every cursor move, sized for the zoom of the moment.
class AlignedDimTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    AlignedDimTracker(OdDbDatabase* database, const OdGePoint3d& first, const OdGePoint3d& second)
        : database_(database), shown_(database), first_(first), second_(second) {}

    int addDrawables(OdGsView* view) override {
        view_ = view;
        return 1;
    }
    void removeDrawables(OdGsView* view) override { shown_.erase(view, dimension_.get()); }
    void setValue(const OdGePoint3d& point) override {
        shown_.erase(view_, dimension_.get());
        rebuild(point);
        shown_.add(view_, dimension_.get());
    }

    // A new dimension with its line through the point, not shown.
    void rebuild(const OdGePoint3d& point) {
        if (dimStyle_.isNull()) useMarkupStyles();
        dimension_ = NewMarkupEntity<OdDbAlignedDimension>(database_.get());
        dimension_->setDimensionStyle(dimStyle_);
        dimension_->setNormal(GetMarkupNormal(database_));
        dimension_->setXLine1Point(first_);
        dimension_->setXLine2Point(second_);
        dimension_->setDimLinePoint(point);
        dimension_->useDefaultTextPosition();
        SetJogSymbolHeight(*dimension_, database_.get(), kJogSymbolHeight);
        dimension_->setLinetypeScale(1.0);
        SetOverrides(*dimension_, screenUnit());
        const CDimHelper& measure = CDimHelper::Instance();
        const double value =
            first_.distanceTo(second_) * double(measure.GetNumerator()) / double(measure.GetDenominator());
        dimension_->setDimensionText(measure.FormatValue(value));
    }
    const OdSmartPtr<OdDbAlignedDimension>& dimension() const { return dimension_; }

private:
    // Makes the markup styles current, found or made once per command rather than at every
    // cursor move.
    void useMarkupStyles() {
        dimStyle_ = GetMarkupDimStyle(database_);
        database_->header().setString("$DIMSTYLE", OdString(kMarkupDimStyleName).toUtf8());
        database_->setTEXTSTYLE(GetMarkupTextStyle(database_));
    }
    // Eight pixels in drawing units, so the dimension keeps its size on screen.
    double screenUnit() const {
        if (!view_) return 1.0;  // no view to measure pixels in: one drawing unit
        return 8.0 * ScreenToWorld(*view_, 1, 1).distanceTo(ScreenToWorld(*view_, 0, 0));
    }

    OdDbDatabasePtr database_;
    TransientEntities shown_;
    OdSmartPtr<OdDbAlignedDimension> dimension_;
    OdDbObjectId dimStyle_;
    OdGePoint3d first_, second_;
    OdGsView* view_ = nullptr;
};

}  // namespace

void ExecuteDimLine(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    scope.io->putString(L"长度测量：点击左键指定起点（按Esc键退出）");
    const OdGePoint3d first = scope.io->getPoint(OdString(), 0);
    if (!scope.running()) return;
    scope.io->putString(L"长度测量：点击左键指定终点（按Esc键退出）");
    const OdGePoint3d second = scope.io->getPoint(OdString(), kRubberBandFromLastPoint);
    if (!scope.running()) return;

    AlignedDimTracker tracker(scope.database.get(), first, second);
    scope.io->putString(L"长度测量：移动以确定标注位置，左键点击完成标注（按Esc键退出）");
    const OdGePoint3d placed = scope.io->getPoint(OdString(), 0, nullptr, OdString(), &tracker);
    if (!scope.running()) return;
    // a click before any move finds no dimension yet: make the one a move there would have made
    if (!tracker.dimension())
        tracker.rebuild(placed);
    else
        tracker.dimension()->setDimLinePoint(placed);
    AppendMarkup(scope, tracker.dimension().get());
}
