// The thread's queue as a request runner's one-message pump sees it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/dialog.h"
#include "platform/win32/messages.h"
#include "platform/win32/ui_driver.h"
#include "platform/win32/window.h"

namespace {

// Global because a window procedure is a plain function without access to the fixture; SetUp
// empties it for each test.
std::vector<UINT> g_dispatched;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_CLOSE lies below WM_USER, so the two conditions never record the same message twice.
  // Creation and other system messages stay out of the list.
  if (message >= WM_USER) g_dispatched.push_back(message);
  if (message == WM_CLOSE) g_dispatched.push_back(message);
  return DefWindowProcW(window, message, wParam, lParam);
}

// Dispatches at most one waiting message, leaving WM_CLOSE and WM_QUIT first in the queue.
void PumpOneMessage() {
  MSG msg;
  // Looks without removing, so that a close or quit can be left where it is; only after that check
  // does the second call take the message off.
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;
  if (msg.message == WM_CLOSE || msg.message == WM_QUIT) return;
  PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    nf::ClearMessageQueue();
    g_dispatched.clear();
    WNDCLASSW cls{};
    cls.lpfnWndProc = RecordingProc;
    cls.lpszClassName = u"Recorder";
    RegisterClassW(&cls);
    window = CreateWindowExW(0, u"Recorder", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window);
    // A class can be unregistered only once its windows are gone, hence the order.
    UnregisterClassW(u"Recorder", nullptr);
    nf::ClearMessageQueue();
  }
  HWND window = nullptr;
};

TEST_F(MessageQueue, APostedMessageIsDispatchedOnceAndACloseStaysFirst) {
  PostMessageW(window, WM_USER + 1, 0, 0);
  PostMessageW(window, WM_CLOSE, 0, 0);
  PostMessageW(window, WM_USER + 2, 0, 0);
  PumpOneMessage();
  EXPECT_EQ(g_dispatched, (std::vector<UINT>{WM_USER + 1}));
  // Both calls find WM_CLOSE in front and return, so WM_USER + 2 behind it is not reached and two
  // messages remain.
  PumpOneMessage();
  PumpOneMessage();
  EXPECT_EQ(g_dispatched, (std::vector<UINT>{WM_USER + 1}));
  MSG first;
  ASSERT_TRUE(PeekMessageW(&first, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(first.message, WM_CLOSE);
  EXPECT_EQ(nf::QueuedMessageCount(), 2);
}

TEST_F(MessageQueue, AQuitStaysInTheQueue) {
  PostMessageW(nullptr, WM_QUIT, 3, 0);
  PumpOneMessage();
  MSG first;
  ASSERT_TRUE(PeekMessageW(&first, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(first.message, WM_QUIT);
  EXPECT_EQ(first.wParam, 3u);
}

TEST_F(MessageQueue, PostQuitMessageComesAfterWhatIsQueued) {
  // The quit is requested first yet retrieved last: PostQuitMessage only marks the thread, and
  // WM_QUIT appears once no posted message is left. GetMessageW returns zero for it but still
  // fills in msg, with the exit code in wParam.
  PostQuitMessage(7);
  PostMessageW(window, WM_USER + 5, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(MessageQueue, AnEmptyQueueWithNobodyToActEndsTheLoopInsteadOfWaiting) {
  nf::ClearUnattendedCloses();
  MSG msg;
  // With no driver installed and nothing queued, the call returns FALSE instead of blocking and
  // logs one unattended close of kind kIdle.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  ASSERT_EQ(nf::UnattendedCloses().size(), 1u);
  EXPECT_EQ(nf::UnattendedCloses()[0].kind, nf::UiWaitKind::kIdle);
}

TEST_F(MessageQueue, TheWindowFilterTakesDescendantsAndTheRangeFilterMessages) {
  // For a WS_CHILD window the menu argument is the control id, here 7.
  HWND child = CreateWindowExW(0, u"Recorder", u"", WS_CHILD, 0, 0, 5, 5, window, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  PostMessageW(nullptr, WM_USER + 9, 0, 0);
  PostMessageW(child, WM_USER + 8, 0, 0);
  MSG msg;
  // The message for no window was posted first, but the window filter passes over it and takes the
  // child's.
  ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child);
  // WM_USER + 9 is still queued and falls just below this range. Both bounds are inclusive, so the
  // next call finds it with 9 to 9.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 10, WM_USER + 20, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 9, WM_USER + 9, PM_REMOVE));
}

}  // namespace
