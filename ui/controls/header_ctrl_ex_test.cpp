/*
 * Checks how a header's width is shared out among its columns, first as plain arithmetic on
 * vectors and then through a laid-out window. The window test uses the weights and the width of
 * the first arithmetic case, so both must give the same column widths.
 */
#include "ui/controls/header_ctrl_ex.h"

#include <gtest/gtest.h>

#include "ui/controls/testing/controls_host.h"

namespace SOUI {
namespace {

// In the first case the weights add up to 1024, so the last column gets 64 * 1000 / 1024 = 62 and
// the next ones 132, 123 and 289; the first takes what is left, 1000 - 606 = 394. In the second
// case the kept widths 30 and 40 are not taken off the 500 that is shared.
TEST(HeaderWeights, ShareTheWidthFromTheLastColumnBack) {
    const struct {
        std::vector<int> weights;
        std::vector<int> widths;
        int width;
        std::vector<int> shared;
    } cases[] = {
        {{402, 296, 126, 136, 64}, {0, 0, 0, 0, 0}, 1000, {394, 289, 123, 132, 62}},
        {{0, 100, 0, 100}, {30, 0, 40, 0}, 500, {30, 250, 40, 250}},  // weight 0 keeps its width
        {{0, 0}, {30, 40}, 500, {30, 40}},                            // all 0: nothing changes
    };
    for (const auto& c : cases) EXPECT_EQ(SHeaderCtrlEx::Distribute(c.weights, c.widths, c.width), c.shared);
}

TEST(HeaderWeights, AMatchingHeaderFollowsItsWidthAndCannotBeResized) {
    testing::ControlsHost ui(R"(<SOUI size="1000,100"><root>
        <header2 name="hd" pos="0,0,-0,30" matchParent="1">
          <items><item width="402">名称</item><item width="296dp">类型</item><item width="126">大小</item>
            <item width="136">日期</item><item width="64">操作</item></items>
        </header2>
        <header2 name="plain" pos="0,40,-0,70"><items><item width="30dp">A</item><item>B</item></items></header2>
      </root></SOUI>)");
    auto& header = ui.Get<SHeaderCtrlEx>(L"hd");
    std::vector<int> widths;
    for (int i = 0; i < header.GetItemCount(); ++i) widths.push_back(header.GetItem(i).cx);
    EXPECT_EQ(widths, (std::vector<int>{394, 289, 123, 132, 62}));
    EXPECT_TRUE(header.IsFixWidth());
    // Without matchParent the widths stay as the layout gives them, and an item that names none
    // gets 50.
    auto& plain = ui.Get<SHeaderCtrlEx>(L"plain");
    EXPECT_EQ(plain.GetItem(0).cx, 30);
    EXPECT_EQ(plain.GetItem(1).cx, 50);
    EXPECT_FALSE(plain.IsFixWidth());
}

}  // namespace
}  // namespace SOUI
