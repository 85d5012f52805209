#pragma once
// Shared by the dialogs' tests: a drawing made with ezdxf (layers "墙体" red, "门窗" in a true
// colour and switched off, "标注" green and current, with Chinese texts on each, one of them on
// two lines), opened at a console whose headless view counts the redraws it is asked for.

#include <memory>
#include <string>

#include "commands/console/cad_console.h"
#include "drawing/drawing_test_support.h"
#include "foundation/window_subclass.h"

namespace dialogs_test {

constexpr char kThreeLayers[] = R"(
doc = ezdxf.new('R2010')
doc.layers.add('墙体', color=1)
doors = doc.layers.add('门窗')
doors.rgb = (0x20, 0x80, 0xC0)
doors.off()
doc.layers.add('标注', color=3)
doc.header['$CLAYER'] = '标注'
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (120, 0), (120, 80), (0, 80)], close=True, dxfattribs={'layer': '墙体'})
msp.add_text('客厅 Living', dxfattribs={'layer': '标注', 'height': 4}).set_placement((20, 50))
msp.add_text('卧室', dxfattribs={'layer': '标注', 'height': 4}).set_placement((80, 50))
msp.add_text('门 M1', dxfattribs={'layer': '门窗', 'height': 3}).set_placement((50, 5))
msp.add_mtext('主卧室\\P卧室', dxfattribs={'layer': '墙体', 'char_height': 3, 'insert': (70, 30)})
doc.saveas(sys.argv[1])
)";

// Counts the paint requests that reach a window.
class PaintCounter : public CqHookWndProc {
public:
    LRESULT BeforeWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_PAINT) ++paints;
        return CqHookWndProc::BeforeWndProc(window, message, wparam, lparam);
    }
    int paints = 0;
};

class DrawingTest : public drawing_test::HostTest {
protected:
    void OpenDrawing(const std::string& script = kThreeLayers) {
        console = std::make_shared<CCadConsole>();
        Open(*console->GetCadData(), MakeDrawing("drawing.dxf", script));
        ShowView(view, *console);
        velmora::win32::testing::PumpPending();
        counter.Hook(view->GetHwnd());
    }
    void TearDown() override {
        counter.Unhook();
        view.reset();
        console.reset();
        HostTest::TearDown();
    }
    int PaintsAfterPumping() {
        velmora::win32::testing::PumpPending();
        return counter.paints;
    }

    std::shared_ptr<CCadConsole> console;
    std::unique_ptr<CCadView> view;
    PaintCounter counter;
};

}  // namespace dialogs_test
