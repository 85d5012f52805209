// soui-list-bench: what a list view of 100,000 rows costs.
//   page scroll  the list moved down by one page and its window painted whole, in ms per page
//   memory       the row panels it holds (only the rows in view have one) and the process's
//                resident memory before and after the rows were attached

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/soui/header_ctrl.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/win32.h"

namespace {

using SOUI::testing::ResourceFiles;

// Measures scrolling and memory on a list whose rows are computed when asked for, so that the cost
// seen is the list's and not that of stored data. main paints the empty list, reads the resident
// memory, attaches a Drawings adapter, then scrolls and paints page after page into an offscreen
// frame. The names in kLayout's template tie the parts together: getView looks the cells up by
// them and GetColumnName returns them.
constexpr int kRows = 100000;
// With 28-pixel rows under a 30-pixel header, a page is about 20 rows, so 300 pages cover some
// 6,000 rows and stay far from the list's end.
constexpr int kPages = 300;

constexpr char kLayout[] = R"(<SOUI size="800,600"><root colorBkgnd="#ffffff">
    <mclistview name="lv" pos="0,0,-0,-0" headerHeight="30" dividerSize="1">
      <header><items><item width="360">名称</item><item width="160">大小</item><item width="240">修改时间</item></items></header>
      <template itemHeight="28">
        <window name="name" msgTransparent="1" padding="8,0,4,0" valign="middle" dotted="1"/>
        <window name="size" msgTransparent="1" padding="8,0,4,0" valign="middle" align="right"/>
        <window name="time" msgTransparent="1" padding="8,0,4,0" valign="middle"/>
      </template>
    </mclistview>
  </root></SOUI>)";

// Rows made on request: nothing is stored per row.
class Drawings : public SOUI::SMcAdapterBase {
public:
    int getCount() override { return kRows; }
    void getView(int position, SOUI::SWindow* item, pugi::xml_node) override {
        // Sets all three texts on each call, so a panel that showed another row before keeps
        // nothing of it.
        item->FindChildByName(L"name")->SetWindowText(L"图纸 " + std::to_wstring(position) + L" floor-plan.dwg");
        // Varies between 12 and 9011: row 1000 gives 37000 % 9000 + 12 = 1012 KB.
        item->FindChildByName(L"size")->SetWindowText(std::to_wstring(position * 37 % 9000 + 12) + L" KB");
        // The day stays within 1 to 28: row 27 gives 28, and row 28 starts again at 1.
        item->FindChildByName(L"time")->SetWindowText(L"2026-12-" + std::to_wstring(position % 28 + 1) + L" 09:30");
    }
    std::wstring GetColumnName(int column) const override {
        static const wchar_t* const kNames[] = {L"name", L"size", L"time"};
        // An index out of range gets the nearest end's name, so the array is never read outside
        // its bounds.
        return kNames[std::clamp(column, 0, 2)];
    }
};

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches only at the start of the line. stol skips the blanks after the colon and stops
        // at the unit.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

int main() {
    ResourceFiles files;
    files.Add("LAYOUT", "list", kLayout);
    SOUI::testing::KitApp kit(files);
    SOUI::SHostWnd host(L"LAYOUT:list");
    if (!kit.ok || !host.Create(nullptr, WS_POPUP, 0, 0, 0, 800, 600)) {
        std::fprintf(stderr, "soui-list-bench: %s\n", SOUI::ToUtf8(kit.app.LastError()).c_str());
        return 1;
    }
    auto* view = host.FindChildByName2<SOUI::SMCListView>(L"lv");
    SOUI::SOffscreen frame(800, 600);
    const SOUI::CRect all(0, 0, 800, 600);
    host.RenderTo(frame.target(), all);
    // Read after a first paint, so the window and the empty list are already in the baseline.
    const long before_kb = ResidentKb();
    view->SetAdapter(std::make_shared<Drawings>());
    host.RenderTo(frame.target(), all);  // warms the font caches

    std::vector<double> ms;
    for (int page = 0; page < kPages; ++page) {
        const auto start = std::chrono::steady_clock::now();
        // Moves relative to the current position, so each pass shows the page after the last one;
        // the paint below is part of the same sample.
        view->SetScrollPos(true, view->GetScrollPos(true) + view->GetScrollPage(true));
        host.RenderTo(frame.target(), all);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const long after_kb = ResidentKb();
    // The median and 95th percentile are picked by index and need sorted samples: with 300 of
    // them, indexes 150 and 285.
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    std::printf(
        "page scroll of %d rows (800x600 window, %d pages, first row now %d): mean %.2f ms, median %.2f ms, "
        "95th %.2f ms\n",
        kRows, kPages, view->GetFirstVisibleRow(), sum / ms.size(), ms[ms.size() / 2], ms[ms.size() * 95 / 100]);
    std::printf(
        "row panels in the tree: %d (children of the list: %zu); resident memory %ld KB before the rows, "
        "%ld KB after scrolling\n",
        view->GetVisiblePanelCount(), view->GetChildrenCount(), before_kb, after_kb);
    return 0;
}
