// Error records and the message a handler shows for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cloud/http/error_handler.h"
#include "platform/win32/message_box.h"
#include "res/string_ids.h"
#include "tests/support/error_records.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/support/message_boxes.h"

namespace {

using nf::test::LinkedModuleTest;
using nf::test::MessageBoxCount;
using nf::test::MessageBoxText;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Gives handlers error records, lets them show their message and reads the text back from the
// host's list of message boxes. A record joins message ids with an HTTP status and a WinHTTP
// error, and the two numbers decide which id is used, or whether the general connection message
// appears instead. With a delegate set, the delegate's record supplies the text and the delegate
// is marked as shown.
struct RecordCase {
  HttpErrorInfo record;
  const char* expectedStart;
};

TEST_F(LinkedModuleTest, RecordPicksTheMessage) {
  StartModule();
  // Ids alone are not enough: the third record has both but neither a status nor an error, and
  // falls back to the general message. So does the last, a status of 500 without ids.
  const RecordCase cases[] = {
      {{0, kMsgDownloadServerError, 0, 404, 0}, "The document could not be downloaded due to a server error."},
      {{kMsgDownloadNetworkError, kMsgDownloadServerError, 0, 0, 12029},
       "The document could not be downloaded due to a network error."},
      {{kMsgDownloadNetworkError, kMsgDownloadServerError, 0, 0, 0}, "Could not connect to the server."},
      {{0, 0, 0, 500, 0}, "Could not connect to the server."},
  };
  for (const RecordCase& c : cases) {
    CHttpErrorHandler handler;
    handler.m_error = std::make_unique<HttpErrorInfo>(c.record);
    handler.ShowError();
  }
  const auto& boxes = host().driver().messageBoxes();
  // Fatal, since the loop below indexes four boxes and pairs box i with case i.
  ASSERT_EQ(boxes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_THAT(MessageBoxText(host(), i), StartsWith(cases[i].expectedStart));
    EXPECT_EQ(boxes[i].style, MB_ICONERROR);
    EXPECT_EQ(boxes[i].parent, host().MainWindow());
  }
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("The status code is 404."));
  EXPECT_THAT(MessageBoxText(host(), 1), HasSubstr("The error code is 12029."));
}

TEST_F(LinkedModuleTest, ShownOnceNotWhenDisabledAndThroughTheDelegate) {
  StartModule();
  CHttpErrorHandler once;
  // Even without a record there is a message. The second call adds none and neither does the
  // disabled handler, hence the count of 1.
  once.ShowError();
  once.ShowError();
  CHttpErrorHandler disabled;
  disabled.m_enabled = 0;
  disabled.ShowError();
  EXPECT_EQ(MessageBoxCount(host()), 1u);

  CHttpErrorHandler delegate;
  delegate.m_error = nf::test::UploadErrorRecord();
  CHttpErrorHandler handler;
  handler.m_delegate = &delegate;
  // The handler has no record of its own. 12002 reaches the delegate's record, whose upload ids
  // then give the network message.
  SetHttpError(&handler, 0, 12002);
  handler.ShowError();
  ASSERT_EQ(MessageBoxCount(host()), 2u);
  EXPECT_THAT(MessageBoxText(host(), 1), HasSubstr("uploaded due to a network error"));
  EXPECT_EQ(handler.m_shown, 0);
  EXPECT_EQ(delegate.m_shown, 1);
}

TEST(SetHttpError, ZerosLeaveTheDelegateAndKeepTheIds) {
  CHttpErrorHandler delegate;
  CHttpErrorHandler handler;
  handler.m_delegate = &delegate;
  handler.m_error = nf::test::DownloadErrorRecord();
  handler.m_error->httpStatus = 404;
  handler.m_error->winHttpError = 7;
  // Zeros clear both numbers in the handler's record but create none on the delegate; the 500
  // further down does create one.
  SetHttpError(&handler, 0, 0);
  EXPECT_EQ(delegate.m_error, nullptr);
  EXPECT_EQ(handler.m_error->httpStatus, 0);
  EXPECT_EQ(handler.m_error->winHttpError, 0);
  EXPECT_EQ(handler.m_error->networkErrorId, static_cast<int32_t>(kMsgDownloadNetworkError));
  SetHttpError(&handler, 500, 0);
  ASSERT_NE(delegate.m_error, nullptr);
  EXPECT_EQ(delegate.m_error->httpStatus, 500);
}

}  // namespace
