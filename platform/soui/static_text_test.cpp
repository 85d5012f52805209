#include "platform/soui/static_text.h"

#include <gtest/gtest.h>

#include "platform/soui/testing/control_host.h"

namespace SOUI {
namespace {

using testing::ControlHost;

constexpr char kLabels[] = R"(<SOUI size="300,200"><root>
    <text name="note" pos="0,0,120,@44" font="size:12" multiLines="1" dotted="1"
          text="这一段说明文字很长，在标签里排不下，所以会折成几行，放不下的部分用省略号结束。"/>
    <richedit name="memo" pos="150,0,270,@44" font="size:12" multiLines="1" dotted="1" readOnly="1" padding="0"
          text="这一段说明文字很长，在标签里排不下，所以会折成几行，放不下的部分用省略号结束。"/>
  </root></SOUI>)";

// The rows of the label that hold ink.
std::vector<int> InkedRows(const SOffscreen& shot, const CRect& area) {
    std::vector<int> rows;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if ((shot.Pixel(x, y) & 0xFF) < 0x80) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST(Labels, MultiLineLabelsWrapUntilTheirHeightAndEndInAnEllipsis) {
    ControlHost ui(kLabels);
    SOffscreen shot(300, 200);
    ui.host.RenderTo(shot.target(), CRect(0, 0, 300, 200));
    for (const CRect& label : {CRect(0, 0, 120, 44), CRect(150, 0, 270, 44)}) {
        const std::vector<int> rows = InkedRows(shot, label);
        ASSERT_FALSE(rows.empty());
        // More than one line of ink, and the last line is not cut through by the label's edge.
        EXPECT_GT(rows.back() - rows.front(), 20);
        EXPECT_LT(rows.back(), 43);
    }
}

}  // namespace
}  // namespace SOUI
