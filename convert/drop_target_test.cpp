/*
 * Drives CDropTarget directly, without a real drag, by calling its methods in the order a session
 * would. DraggedData stands in for the source and Receiver records the paths and drag states it is
 * given. The tests cover which data gets through, a drop nested inside another, and a receiver
 * that accepts nothing.
 */
#include "convert/drop_target.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/desktop_clipboard.h"
#include "platform/win32/global_memory.h"

namespace {

// A dragged data object holding files, or only text.
class DraggedData final : public IDataObject {
public:
    // An empty list makes both GetData and QueryGetData refuse CF_HDROP, which is how a text drag
    // is imitated.
    explicit DraggedData(std::vector<std::wstring> files) : files_(std::move(files)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The count is fixed because the tests keep these objects on the stack, where nothing may
    // delete them.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format->cfFormat != CF_HDROP || files_.empty()) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // Drop releases the medium after use, so each call builds another list and one object can
        // be dropped repeatedly.
        medium->hGlobal = velmora::win32::detail::MakeFileDrop(files_, POINT{0, 0}, false);
        return S_OK;
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_HDROP && !files_.empty() ? S_OK : DV_E_FORMATETC;
    }

private:
    std::vector<std::wstring> files_;
};

class Receiver final : public IFileDropHandler {
public:
    void OnDropFiles(HDROP drop) override {
        // Index 0xFFFFFFFF asks DragQueryFileW for the number of files instead of a path.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        std::vector<std::wstring> paths;
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[512];
            DragQueryFileW(drop, i, path, 512);
            paths.push_back(path);
        }
        drops.push_back(paths);
        // The hook runs while the target is still inside Drop, which lets a test start a second
        // drop at that moment.
        if (whileDropping) whileDropping();
    }
    void OnDragState(int state) override { states.push_back(state); }
    bool CanAcceptDrop() override { return accept; }

    bool accept = true;
    std::vector<std::vector<std::wstring>> drops;
    std::vector<int> states;
    std::function<void()> whileDropping;
};

TEST(DropTarget, OnlyFileListsReachTheReceiver) {
    Receiver receiver;
    // Made with new because the last Release deletes it; the private destructor rules out a local
    // object.
    auto* target = new CDropTarget(&receiver);
    DraggedData text({});
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(&text, 0, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_LINK);  // the cursor says yes to anything while drops are taken
    EXPECT_EQ(target->Drop(&text, 0, POINTL{0, 0}, &effect), S_FALSE);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_TRUE(receiver.drops.empty());

    DraggedData files({L"/d/a.dwg", L"/d/图纸 b.dxf"});
    EXPECT_EQ(target->Drop(&files, 0, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    EXPECT_EQ(receiver.drops, (std::vector<std::vector<std::wstring>>{{L"/d/a.dwg", L"/d/图纸 b.dxf"}}));
    // DragEnter gave the 0 and the file drop the 1; the refused text drop reported no state.
    EXPECT_EQ(receiver.states, (std::vector<int>{0, 1}));
    target->Release();
}

TEST(DropTarget, ASecondDropWhileTheFirstIsHandledIsRefused) {
    Receiver receiver;
    auto* target = new CDropTarget(&receiver);
    DraggedData files({L"/d/a.dwg"});
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&files, 0, POINTL{0, 0}, &effect);
    HRESULT nested = S_OK;
    DWORD nestedEffect = DROPEFFECT_COPY;
    bool once = true;
    receiver.whileDropping = [&] {
        // The exchange lets the hook drop only once, so the test ends even if the nested drop were
        // accepted and called the hook again.
        if (std::exchange(once, false)) nested = target->Drop(&files, 0, POINTL{0, 0}, &nestedEffect);
    };
    EXPECT_EQ(target->Drop(&files, 0, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(nested, S_FALSE);
    EXPECT_EQ(nestedEffect, DROPEFFECT_NONE);
    EXPECT_EQ(receiver.drops.size(), 1u);
    target->Release();
}

TEST(DropTarget, ABusyReceiverShowsNoDropCursor) {
    Receiver receiver;
    receiver.accept = false;
    auto* target = new CDropTarget(&receiver);
    DraggedData files({L"/d/a.dwg"});
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&files, 0, POINTL{0, 0}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // DragOver asks the receiver afresh instead of repeating the answer of DragEnter, so it is
    // checked separately.
    target->DragOver(0, POINTL{0, 0}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // A drop whose drag was never accepted hands nothing on.
    EXPECT_EQ(target->Drop(&files, 0, POINTL{0, 0}, &effect), S_OK);
    EXPECT_TRUE(receiver.drops.empty());
    target->Release();
}

}  // namespace
