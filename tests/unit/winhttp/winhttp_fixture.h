// A running emulator with the module's shipped clients and one account, reached through the stand-in
// under Google's host names; plus helpers that make one request the way the module does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "emulator/drive_emulator.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace nf::test {

inline constexpr const char* kUser = "ada@example.com";

// Session, connection and request of one exchange, closed in the module's order.
struct Exchange {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  ~Exchange();
  bool Open(const std::string& host, INTERNET_PORT port, const std::string& verb, const std::string& object,
            bool secure, DWORD accessType = WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, const std::u16string& proxy = u"",
            const std::u16string& bypass = u"");
  void SetReceiveTimeout(DWORD ms);
  // Sends with no body and receives; 0 or the last error of the step that failed.
  DWORD SendAndReceive(const std::string& body = "");
  DWORD Status();
  // Content-Length, or -1 when absent.
  long long ContentLength();
  // The text of one answer header by name, or of an info level such as WINHTTP_QUERY_RAW_HEADERS_CRLF;
  // nothing when the query fails.
  std::optional<std::string> Header(const std::u16string& name);
  std::optional<std::string> HeaderText(DWORD level);
  // Reads the body in 1024-byte pieces until a read gives nothing, as the module does; 0 or the read's error.
  DWORD ReadAll(std::string* body);
};

class EmulatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static std::string ClientId();
  // An access token of kUser, for the "access_token" query parameter.
  static std::string Token();
  static std::string WithToken(const std::string& object);

  static std::unique_ptr<emu::DriveEmulator> emulator_;
  static std::string token_;
};

}  // namespace nf::test
