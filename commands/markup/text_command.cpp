/*
 * Places one line of text whose colour and content come as answers to two string requests, in that
 * order, before a point is asked for. The tracker and the command share one text object: the
 * tracker sets its height and moves it with the cursor, then the command fixes its position at the
 * click and appends it. Esc during placement leaves the drawing unchanged.
 */
#include "commands/markup/text_command.h"

#include <cwchar>

#include "commands/markup/markup_command_support.h"
#include "commands/trackers/transient_entities.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"

namespace {

constexpr int kNonEmptyAnswer = 3;

// The page answers with a Windows colour number, red in the lowest byte; no number is black.
OdCmColor ColorFromAnswer(const OdString& answer) {
    // Base 0 accepts decimal and 0x forms, and reads a leading zero as octal. For example 65280 is
    // 0x00FF00: red 0, green 255, blue 0.
    const unsigned long value = std::wcstoul(answer.c_str(), nullptr, 0);
    OdCmColor color;
    color.setRGB(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    return color;
}

// Moves the text with the cursor; its height is the style's, or 10 pixels' diagonal at the
// zoom when the input starts.
class TextPosTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    TextPosTracker(OdDbDatabase* database, OdDbTextStyleTableRecordPtr style, OdDbTextPtr text)
        : shown_(database), style_(std::move(style)), text_(std::move(text)) {}

    int addDrawables(OdGsView* view) override {
        double height = style_->textSize();
        // At 10 pixels a unit the two screen points lie one unit apart in x and y, giving a height
        // of √2.
        if (height == 0.0 && view) height = ScreenToWorld(*view, 10, 10).distanceTo(ScreenToWorld(*view, 0, 0));
        // With neither a style height nor a view the text keeps the height it had. The command
        // sets no height itself, so the one set here is what gets written.
        if (height != 0.0) text_->setHeight(height);
        shown_.add(view, text_.get());
        return 1;
    }
    void removeDrawables(OdGsView* view) override { shown_.erase(view, text_.get()); }
    void setValue(const OdGePoint3d& point) override { text_->setPosition(point); }

private:
    TransientEntities shown_;
    OdDbTextStyleTableRecordPtr style_;
    OdDbTextPtr text_;
};

}  // namespace

void ExecuteText(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    const OdDbObjectId styleId = GetMarkupTextStyle(scope.database);
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::cast(styleId.openObject().get());

    const OdCmColor color = ColorFromAnswer(scope.io->getString(kTextColorRequest, kNonEmptyAnswer));
    OdDbTextPtr text = NewMarkupEntity<OdDbText>(scope.database.get());
    text->setColor(color);
    text->setHorizontalMode(OdDb::kTextLeft);
    text->setVerticalMode(OdDb::kTextBase);
    text->setTextStyle(styleId);
    text->setTextString(scope.io->getString(kTextContentRequest, kNonEmptyAnswer));

    TextPosTracker tracker(scope.database.get(), style, text);
    scope.io->putString(L"文字：移动以确定文字位置，点击左键完成（按Esc键退出）");
    text->setPosition(scope.io->getPoint(OdString(), 0, nullptr, OdString(), &tracker));
    if (!scope.running()) return;
    AppendMarkup(scope, text.get());
}
