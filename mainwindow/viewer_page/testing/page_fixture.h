#pragma once
// A drawing in a headless 320 x 240 view with its console as the page's current drawing, the
// page module over it, and a window of the program that "clicks" the page's buttons while a
// command waits in its nested loop: each posted click runs ExecuteCommand there.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/console/cad_console.h"
#include "drawing/drawing_test_support.h"
#include "mainwindow/viewer_page/testing/recording_host.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/win32/com.h"
#include "platform/win32/test_window.h"

class PageFixture : public drawing_test::HostTest {
protected:
    static constexpr UINT kClick = WM_APP + 7;     // wParam: the command id
    static constexpr UINT kCancelIo = WM_APP + 8;  // the user gives up the point input

    // Model space holds a line from (0,0) to (100,0); the layouts are Model, Layout1, Layout2.
    void SetUp() override {
        HostTest::SetUp();
        CoInitializeEx(nullptr, 0);  // the save dialogs are COM objects, as in the program
        console = std::make_unique<CCadConsole>();
        Open(*console->GetCadData(), MakeDrawing("page.dxf", R"(
doc = ezdxf.new()
doc.modelspace().add_line((0, 0), (100, 0))
doc.layouts.new("Layout2")
doc.saveas(sys.argv[1])
)"));
        ShowView(view, *console);
        ASSERT_FALSE(HasFatalFailure());
        host.current = console.get();
        module = std::make_unique<CMdlFuntion>(host, Utf82W(env_.tempDir().string()) + L"/");
        module->RegisterCommands();
        module->SetView(&page);
        buttons = velmora::win32::testing::CreateTestWindow(&buttonProcedure);
    }
    void TearDown() override {
        DestroyWindow(buttons);
        module.reset();
        view.reset();
        console.reset();
        velmora::win32::testing::PumpPending();
        CoUninitialize();
        HostTest::TearDown();
    }

    void Click(int id) { PostMessageW(buttons, kClick, WPARAM(id), 0); }
    void CancelInput() { PostMessageW(buttons, kCancelIo, 0, 0); }
    void Pick(int x, int y) {
        PostMessageW(view->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(view->GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    int ModelEntities() const {
        OdDbDatabasePtr db = console->GetCadData()->GetDatabase();
        OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject().get());
        int count = 0;
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ++count;
        return count;
    }

    std::unique_ptr<CCadConsole> console;
    std::unique_ptr<CCadView> view;
    RecordingHost host;
    RecordingView page;
    std::unique_ptr<CMdlFuntion> module;
    velmora::win32::testing::Procedure buttonProcedure = [this](HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (message == kClick) {
            module->ExecuteCommand(int(w), 0);
            return LRESULT(0);
        }
        if (message == kCancelIo) {
            console->CancelCommand();
            PostMessageW(view->GetHwnd(), WM_NULL, 0, 0);
            return LRESULT(0);
        }
        return DefWindowProcW(hwnd, message, w, l);
    };
    HWND buttons = nullptr;
};
