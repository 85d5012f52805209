#include "app/controller/mgr_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/controller/open_drawing_list.h"
#include "app/controller/read_task.h"
#include "app/controller/testing/controller_fixture.h"
#include "commands/console/cad_console.h"
#include "platform/win32/message_loop.h"
#include "ui/framework/ui_registry.h"

namespace {

using namespace controller_testing;

struct Seen {
    std::int32_t code;
    std::wstring path;
    std::wstring message;
    bool has_drawing;
};

class ReadingQueue : public ControllerTest {
protected:
    ReadCallback Record() {
        return [this](std::shared_ptr<CMgrReadResult> r) {
            seen.push_back({r->code, r->path, r->message, r->drawing != nullptr});
        };
    }
    std::wstring TextFile(const std::string& name) {
        std::ofstream(folder_ / name) << "not a drawing";
        return WidePath(folder_ / name);
    }

    COpenDrawingList list;
    CMgrReader reader{&list};
    std::vector<Seen> seen;
};

TEST_F(ReadingQueue, RefusalsCarryTheirTextsAndReadsKeepTheListsOrder) {
    const std::wstring good = Drawing("plan.dxf");
    const std::wstring capitals = Drawing("PLAN2.DXF");
    const std::wstring missing = Missing("gone.dwg");
    const std::wstring text = TextFile("notes.txt");
    const std::wstring no_dot = TextFile("README");
    reader.ReadList({good, missing, text, capitals, no_dot}, Record());
    DrainBatch(reader);

    // Refusals are made on the spot and reads finish on the worker; a quick read may come before
    // a refusal of a later path, but each kind keeps the order of the list.
    ASSERT_EQ(seen.size(), 5u);
    std::vector<Seen> refused, read;
    for (const Seen& s : seen) (s.code == kReadOk ? read : refused).push_back(s);
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].path, missing);
    EXPECT_EQ(refused[0].message, L"文件不存在！");
    EXPECT_EQ(refused[1].path, text);
    EXPECT_EQ(refused[1].message, L"不支持该文件格式！");
    EXPECT_EQ(refused[2].path, no_dot);
    EXPECT_EQ(refused[2].message, L"不支持该文件格式！");
    for (const Seen& s : refused) {
        EXPECT_EQ(s.code, kReadFailed);
        EXPECT_FALSE(s.has_drawing);
    }
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].path, good);
    EXPECT_EQ(read[1].path, capitals);  // an extension in capitals is read too
    for (const Seen& s : read) EXPECT_TRUE(s.has_drawing);
}

TEST_F(ReadingQueue, AnOpenPathIsRefusedExactlyAndWaitingResultsCountTowardTheLimit) {
    const std::wstring open = Drawing("open.dxf");
    reader.Read(open, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 1u);
    auto console = std::make_shared<CCadConsole>();
    ASSERT_TRUE(console->GetCadData()->ReadDrawingFile(open));
    list.Add(console, std::make_shared<COpenendStatus>());
    seen.clear();

    // The same path is already open; the same letters in other case name another file.
    const std::wstring other_case = Drawing("OPEN.dxf");
    reader.ReadList({open, other_case}, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, kReadAlreadyOpen);
    EXPECT_EQ(seen[0].message, L"文件已经存在！");
    EXPECT_EQ(seen[1].code, kReadOk);
    seen.clear();

    // One drawing open: twenty refusals waiting fill the room for twenty-one, so the next path
    // is refused for the limit although it exists and could be read.
    std::vector<std::wstring> paths;
    for (int i = 0; i < 20; ++i) paths.push_back(TextFile("t" + std::to_string(i) + ".txt"));
    paths.push_back(Drawing("late.dxf"));
    reader.ReadList(paths, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 21u);
    EXPECT_EQ(seen[19].message, L"不支持该文件格式！");
    EXPECT_EQ(seen[20].path, paths.back());
    EXPECT_EQ(seen[20].code, kReadFailed);
    EXPECT_EQ(seen[20].message, L"超过可创建页面数！");
}

TEST_F(ReadingQueue, APathQueuedOrBeingReadIsRefusedOnceAsOpenToItsOwnCallback) {
    const std::wstring plan = Drawing("twice.dxf");
    // The same path in one list, and again from a second caller while the first read is still
    // queued: one read, delivered to the first caller; each later request refused as open, to
    // the caller that made it.
    std::vector<std::shared_ptr<CMgrReadResult>> first, second;
    reader.ReadList({plan, plan}, [&](std::shared_ptr<CMgrReadResult> r) { first.push_back(r); });
    reader.Read(plan, [&](std::shared_ptr<CMgrReadResult> r) { second.push_back(r); });
    DrainBatch(reader);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    int reads = 0;
    for (const auto& r : first) reads += r->code == kReadOk && r->drawing;
    EXPECT_EQ(reads, 1);
    for (const auto& r : {first[0]->code == kReadOk ? first[1] : first[0], second[0]}) {
        EXPECT_EQ(r->path, plan);
        EXPECT_EQ(r->code, kReadAlreadyOpen);
        EXPECT_EQ(r->message, L"文件已经存在！");
    }
    EXPECT_EQ(reader.ResultCount(), 0u);

    // Once its result was taken the path may be read again (it was not kept as open here).
    first.clear();
    reader.Read(plan, [&](std::shared_ptr<CMgrReadResult> r) { first.push_back(r); });
    DrainBatch(reader);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->code, kReadOk);
}

TEST_F(ReadingQueue, AReadStartedAheadIsTakenOverByItsFirstReadWhateverDrainsMeanwhile) {
    // Asked for while it is still being read, or after it was: one read each, delivered to the
    // Read that asked, never refused as being read.
    const std::wstring soon = Drawing("soon.dxf");
    reader.ReadAhead(soon);
    reader.Read(soon, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, soon);
    EXPECT_EQ(seen[0].code, kReadOk);

    // Another batch drains first, while the read ahead ends: its result waits for its Read.
    const std::wstring late = Drawing("late.dxf");
    const std::wstring other = Drawing("other.dxf");
    seen.clear();
    reader.ReadAhead(late);
    reader.Read(other, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, other);
    EXPECT_EQ(reader.TaskCount(), 0u);  // nothing for a drain to wait for
    reader.Read(late, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].path, late);
    EXPECT_EQ(seen[1].code, kReadOk);
    EXPECT_TRUE(seen[1].has_drawing);

    // A path Read would refuse is not read ahead; its Read refuses it as before.
    const std::wstring missing = Missing("gone.dwg");
    reader.ReadAhead(missing);
    EXPECT_EQ(reader.TaskCount(), 0u);
    reader.Read(missing, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].message, L"文件不存在！");
}

// A batch whose files were all read before it began (a drawing read while the windows were
// being built) is delivered at once, with no progress dialog to show and paint over the window.
TEST_F(ReadingQueue, ABatchReadBeforeItBeginsIsDeliveredWithoutAProgressDialog) {
    const std::wstring early = Drawing("early.dxf");
    reader.ReadAhead(early);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (reader.ResultCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(reader.ResultCount(), 1u) << "the read ahead did not end";

    bool under_a_dialog = true;
    const ReadCallback record = Record();
    reader.Read(early, [&](std::shared_ptr<CMgrReadResult> result) {
        under_a_dialog = UiRegistry::Instance().HasOpenDialogs();
        record(result);
    });
    reader.StartDelivery(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, kReadOk);
    EXPECT_FALSE(under_a_dialog);
    EXPECT_EQ(reader.TaskCount(), 0u);
}

TEST_F(ReadingQueue, AResultIsTakenAsSoonAsItIsQueuedNotAtTheDrainsNextTick) {
    reader.Read(Drawing("soon.dxf"), Record());
    reader.StartDelivery(0);  // the background drain, whose timer ticks every kDeliveryMs
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (reader.ResultCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(reader.ResultCount(), 1u) << "the read did not end";

    // only what is waiting now: a small drawing is read long before the timer's first tick
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    ASSERT_EQ(seen.size(), 1u) << "the result waited for the drain's next tick";
    EXPECT_EQ(seen[0].code, kReadOk);
}

TEST_F(ReadingQueue, PdfInCapitalsIsImportedAndStoppedTasksReportTheirPaths) {
    const std::wstring pdf = Drawing("PLOT.PDF", "pdf/ezdxf-text.pdf");
    reader.Read(pdf, Record());
    DrainBatch(reader);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, kReadOk) << seen[0].message;

    // Queued tasks report at once, the one being read when it ends: every path once, each read
    // or stopped, none with a drawing unless it was read. How many the worker finishes before the
    // stop depends on the machine's load, so rounds go on until a stop has been seen.
    bool stopped_seen = false;
    for (int round = 0; round < 10 && !stopped_seen; ++round) {
        seen.clear();
        std::vector<std::wstring> paths;
        for (int i = 0; i < 8; ++i) paths.push_back(Drawing("s" + std::to_string(round) + "_" + std::to_string(i) + ".dxf"));
        reader.ReadList(paths, Record());
        reader.StopAll(false);
        DrainBatch(reader);
        ASSERT_EQ(seen.size(), paths.size());
        std::map<std::wstring, Seen> by_path;
        for (const Seen& s : seen) by_path.emplace(s.path, s);
        ASSERT_EQ(by_path.size(), paths.size());
        for (const std::wstring& path : paths) {
            const Seen& s = by_path.at(path);
            EXPECT_TRUE(s.code == kReadStopped || s.code == kReadOk) << s.code;
            EXPECT_EQ(s.has_drawing, s.code == kReadOk);
            stopped_seen = stopped_seen || s.code == kReadStopped;
        }
    }
    EXPECT_TRUE(stopped_seen);
}

// Two batches back to back on the one worker, each drained until no task is left and a drain
// took nothing: every result must have reached its own batch before that batch's drain ended,
// however the worker's hand-over and the drain interleave.
TEST_F(ReadingQueue, EveryResultArrivesBeforeItsBatchDrainEnds) {
    std::vector<std::wstring> first, second;
    for (int i = 0; i < 3; ++i) {
        first.push_back(Drawing("a" + std::to_string(i) + ".dxf"));
        second.push_back(Drawing("b" + std::to_string(i) + ".dxf"));
    }
    for (int round = 0; round < 40; ++round) {
        int in_first = 0, in_second = 0;
        auto batch = [&](const std::vector<std::wstring>& paths, int& count) {
            reader.ReadList(paths, [&count](std::shared_ptr<CMgrReadResult> r) {
                if (r->code == kReadOk) ++count;
            });
            DrainBatch(reader);
        };
        batch(first, in_first);
        EXPECT_EQ(reader.ResultCount(), 0u) << "round " << round;
        EXPECT_EQ(in_first, 3) << "round " << round;
        batch(second, in_second);
        EXPECT_EQ(in_second, 3) << "round " << round;
        EXPECT_EQ(reader.ResultCount(), 0u) << "round " << round;
    }
}

class ThrowingReadTask : public CReadTask {
protected:
    void ReadInto(CMgrReadResult&) override { throw std::runtime_error("kernel gave up"); }
};

TEST(ReadTask, AFailureThrownDuringTheReadBecomesAFailedResult) {
    std::vector<std::shared_ptr<CMgrReadResult>> delivered;
    std::mutex lock;
    {
        CTaskManager manager(1);
        for (int i = 0; i < 2; ++i) {
            auto task = std::make_shared<ThrowingReadTask>();
            task->path = L"/x/" + std::to_wstring(i) + L".dxf";
            task->sink = [&](std::shared_ptr<CMgrReadResult> r) {
                std::lock_guard guard(lock);
                delivered.push_back(r);
            };
            manager.AddTask(task->path, task, false);
        }
        while (manager.TaskCount() > 0) std::this_thread::yield();
        manager.StopAll(true);
    }
    // The worker survived the first task and ran the second.
    ASSERT_EQ(delivered.size(), 2u);
    for (const auto& r : delivered) {
        EXPECT_EQ(r->code, kReadFailed);
        EXPECT_EQ(r->message, L"kernel gave up");
        EXPECT_FALSE(r->path.empty());
    }
}

}  // namespace
