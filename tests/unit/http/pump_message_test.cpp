// The one waiting message a command dispatches before it starts.
#include <gtest/gtest.h>

#include "cloud/http/request_runner.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"

namespace {

// Posts messages to a window of the test's own thread and looks at what PumpOneMessage does with
// the queue. CountingProc counts each dispatched WM_APP + 1 in g_received, so the counter tells
// what was dispatched, while a PeekMessageW with PM_NOREMOVE tells what still waits. SetUp zeroes
// the counter and empties the queue, so each test starts from nothing.
int g_received = 0;

LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP + 1) ++g_received;
  return DefWindowProcW(window, message, wParam, lParam);
}

class PumpOneMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &CountingProc;
    windowClass.lpszClassName = u"PumpTarget";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, u"PumpTarget", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    g_received = 0;
    Drain();
  }
  void TearDown() override {
    Drain();
    DestroyWindow(window_);
  }
  // Takes messages off without dispatching them, so a posted WM_CLOSE never reaches the window
  // procedure, which would destroy the window.
  static void Drain() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  HWND window_ = nullptr;
};

TEST_F(PumpOneMessageTest, DispatchesOneMessageAtATime) {
  PostMessageW(window_, WM_APP + 1, 0, 0);
  PostMessageW(window_, WM_APP + 1, 0, 0);
  PumpOneMessage();
  EXPECT_EQ(g_received, 1);
  PumpOneMessage();
  EXPECT_EQ(g_received, 2);
  PumpOneMessage();  // nothing waits
  EXPECT_EQ(g_received, 2);
}

TEST_F(PumpOneMessageTest, CloseAndQuitStayFirstInTheQueue) {
  PostMessageW(window_, WM_CLOSE, 0, 0);
  PostMessageW(window_, WM_APP + 1, 0, 0);
  PumpOneMessage();
  // The counted message waits behind WM_CLOSE: zero means the pump did not reach past the close
  // message for it.
  EXPECT_EQ(g_received, 0);
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_CLOSE);
  Drain();
  // The quit message comes when nothing else waits, and stays for the loop that ends on it.
  PostQuitMessage(0);
  PumpOneMessage();
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
}

}  // namespace
