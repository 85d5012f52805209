/*
 * Tests the single-instance guard together with the messages that carry data from a second
 * instance to the first. The first test starts real child processes and follows them by the lines
 * they print, while the others stay in this process. The time-out test replaces the wait clock, so
 * its waits take no real time. The copy-data tests check which records and argument lists a
 * receiver accepts, and where reading stops.
 */
#include "foundation/single_exe.h"

#include <gtest/gtest.h>

#include "foundation/copy_data.h"
#include "foundation/desktop_utilities.h"
#include "foundation/wait_clock.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace {

using velmora::testing::ChildProcess;

// A clock that moves only when waited on, counting the waits.
struct FakeWaitClock {
    // The installed functions hold this object's address, so it must stay where it is until the
    // destructor puts the previous clock back.
    FakeWaitClock() {
        previous = SetWaitClockForTesting({[this] { return now; },
                                           [this](DWORD ms) {
                                               now += ms;
                                               ++sleeps;
                                           }});
    }
    ~FakeWaitClock() { SetWaitClockForTesting(previous); }
    DWORD now = 0xFFFFFF00;  // close to the wrap of the tick count
    int sleeps = 0;
    WaitClock previous;
};

TEST(SingleExeTest, SecondInstanceHandsItsArgumentsToTheFirst) {
    velmora::testing::TempEnvironment environment;
    ChildProcess first({"instance"});
    // Reading this line makes sure the first child has settled its role before a second one
    // starts.
    ASSERT_EQ(first.ReadLine(), "first");
    {
        // One argument contains a space and one a four-byte UTF-8 character, which takes two
        // UTF-16 units; both must arrive unchanged.
        ChildProcess second({"instance", "/open", "a b.dwg", "看\xF0\x9F\x98\x80"});
        EXPECT_EQ(first.ReadLine(), "args /open|a b.dwg|看\xF0\x9F\x98\x80");
        EXPECT_EQ(second.ReadLine(), "handed over 1");
        EXPECT_EQ(second.Wait(), 0);
    }
    {
        // A record with a pointer from another process is refused.
        ChildProcess foreign({"send-record"});
        EXPECT_EQ(first.ReadLine(), "record refused");
        EXPECT_EQ(foreign.ReadLine(), "sent 0");
    }
    {
        ChildProcess plain({"instance"});
        EXPECT_EQ(plain.ReadLine(), "activated");
    }
    first.Kill();
    first.Wait();
    ChildProcess after({"instance"});  // the mutex went with the first process
    EXPECT_EQ(after.ReadLine(), "first");
}

TEST(SingleExeTest, SameProcessSeesItsOwnMutexAfterClosingFirst) {
    velmora::testing::TempEnvironment environment;
    CSingleExe guard(L"VelmoraSingleTest", L"NoSuchClass", L"x");
    // Without this, a guard that is not first would look for a window that does not exist until
    // its time-out.
    guard.SetActivateExisting(false);
    EXPECT_TRUE(guard.IsFirstInstance());
    EXPECT_TRUE(guard.IsFirstInstance());  // the earlier handle is closed first
    CSingleExe other(L"VelmoraSingleTest", L"NoSuchClass", L"x");
    other.SetActivateExisting(false);
    EXPECT_FALSE(other.IsFirstInstance());
    // The second guard holds a handle as well, since creating a mutex that exists opens it.
    EXPECT_NE(other.GetMutexHandle(), nullptr);
}

TEST(SingleExeTest, SecondInstanceGivesUpFindingAfterItsTimeOut) {
    velmora::testing::TempEnvironment environment;
    CSingleExe first(L"VelmoraTimeOut", L"NoSuchClass", L"nobody");
    ASSERT_TRUE(first.IsFirstInstance());
    FakeWaitClock clock;
    CSingleExe second(L"VelmoraTimeOut", L"NoSuchClass", L"nobody");
    second.SetFindTimeout(3000);
    EXPECT_FALSE(second.IsFirstInstance());
    // 3000 ms in 30 waits makes 100 ms each. The clock starts 256 ms before its wrap, so the third
    // wait carries it past zero and the time-out must still come out right.
    EXPECT_EQ(clock.sleeps, 30);
    clock.sleeps = 0;
    EXPECT_EQ(FindWindowWait(L"NoSuchClass", L"", 0), nullptr);
    EXPECT_EQ(clock.sleeps, 0);  // a time-out of 0 tries once
}

LRESULT RecordWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
        const CopyDataRecord* record = ReceivedCopyDataRecord(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
        // The answer is nonzero only if both code and text arrived intact, which is what the
        // sender's result is checked for below.
        return record && record->code == kCopyDataBottomBarScript && std::wstring(record->text) == L"adStatus('1')";
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST(CopyDataTest, RecordFromTheSameProcessIsAcceptedAndOtherSizesAreNotRecords) {
    WNDCLASSEXW window_class;
    window_class.lpfnWndProc = RecordWindowProc;
    window_class.lpszClassName = L"RecordReceiver";
    RegisterClassExW(&window_class);
    HWND window = CreateWindowExW(0, L"RecordReceiver", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CopyDataRecord record;
    record.code = kCopyDataBottomBarScript;
    record.text = L"adStatus('1')";
    EXPECT_TRUE(SendCopyDataRecord(record, window, 0));
    EXPECT_FALSE(SendCopyDataRecord(record, nullptr, 0));
    // The same record is sent under a byte count of 535, which the receiver must not take for a
    // record.
    EXPECT_FALSE(SendCopyData(&record, 535, window, 0));
    DestroyWindow(window);
}

TEST(CopyDataTest, HandOverIsReadNoFurtherThanItsSize) {
    const std::string bytes = ArgumentHandOverBytes({L"/open", L"x.dwg"});
    // Each text has five units and a terminator, and one more terminator ends the list: 13 units,
    // or 26 bytes.
    EXPECT_EQ(bytes.size(), 2u * (6 + 6 + 1));
    COPYDATASTRUCT data;
    data.dwData = kArgumentHandOverTag;
    data.lpData = const_cast<char*>(bytes.data());
    data.cbData = static_cast<DWORD>(bytes.size());
    EXPECT_EQ(ReceivedArgumentHandOver(&data), (std::vector<std::wstring>{L"/open", L"x.dwg"}));
    // Eight bytes hold four units, so only "/ope" is left, without a terminator.
    data.cbData = 8;  // cut inside the first argument
    EXPECT_EQ(ReceivedArgumentHandOver(&data), (std::vector<std::wstring>{L"/ope"}));
    // An empty argument consists of its terminator alone, which reads as the end of the list, so
    // "lost" is not reached.
    const std::string stopped = ArgumentHandOverBytes({L"a", L"", L"lost"});
    data.lpData = const_cast<char*>(stopped.data());
    data.cbData = static_cast<DWORD>(stopped.size());
    EXPECT_EQ(ReceivedArgumentHandOver(&data), (std::vector<std::wstring>{L"a"}));
    data.dwData = 0;
    EXPECT_FALSE(ReceivedArgumentHandOver(&data));

    // A record larger than any hand-over is refused before it is read.
    const std::string huge = ArgumentHandOverBytes({L"doubleClickFile", std::wstring(kMaxArgumentHandOverBytes / 2, L'a')});
    data.dwData = kArgumentHandOverTag;
    data.lpData = const_cast<char*>(huge.data());
    data.cbData = static_cast<DWORD>(huge.size());
    EXPECT_FALSE(ReceivedArgumentHandOver(&data));
}

}  // namespace
