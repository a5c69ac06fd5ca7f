/*
 * Carries single HTTP exchanges to an emulator that all tests of a suite share. The suite's set-up
 * starts it, adds the account and keeps one access token; each test's set-up then directs WinHTTP
 * to the emulator's address map and CA file, and its tear-down clears those settings. An Exchange
 * has to be opened first, then sent and received, and only then asked for its status, headers and
 * body. Failures come back as return values, mostly the last error.
 */
#include "tests/unit/winhttp/winhttp_fixture.h"

#include "emulator/client_config.h"
#include "platform/base/utf.h"

namespace nf::test {

std::unique_ptr<emu::DriveEmulator> EmulatorTest::emulator_;
std::string EmulatorTest::token_;

// Each handle is tested on its own, so an Open that stopped halfway is cleaned up too. The request
// is closed after its parents, not before them.
Exchange::~Exchange() {
  if (connection) WinHttpCloseHandle(connection);
  if (session) WinHttpCloseHandle(session);
  if (request) WinHttpCloseHandle(request);
}

// Stops at the first call that fails and returns at once, so the caller can still read that call's
// last error. Handles opened before it are left to the destructor.
bool Exchange::Open(const std::string& host, INTERNET_PORT port, const std::string& verb, const std::string& object,
                    bool secure, DWORD accessType, const std::u16string& proxy, const std::u16string& bypass) {
  session = WinHttpOpen(u"KavroShareReview 1.0", accessType, proxy.empty() ? nullptr : proxy.c_str(),
                        bypass.empty() ? nullptr : bypass.c_str(), 0);
  if (!session) return false;
  connection = WinHttpConnect(session, Utf8ToUtf16(host).c_str(), port, 0);
  if (!connection) return false;
  request = WinHttpOpenRequest(connection, Utf8ToUtf16(verb).c_str(), Utf8ToUtf16(object).c_str(), nullptr, nullptr,
                               nullptr, secure ? WINHTTP_FLAG_SECURE : WINHTTP_FLAG_REFRESH);
  return request != nullptr;
}

void Exchange::SetReceiveTimeout(DWORD ms) {
  ASSERT_TRUE(WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
}

DWORD Exchange::SendAndReceive(const std::string& body) {
  // The send call takes a non-const pointer, hence the cast. The length is passed twice below, as
  // the data given now and as the total, so no separate write is needed.
  void* data = body.empty() ? nullptr : const_cast<char*>(body.data());
  DWORD length = static_cast<DWORD>(body.size());
  if (!WinHttpSendRequest(request, nullptr, 0, data, length, length, 0)) return GetLastError();
  if (!WinHttpReceiveResponse(request, nullptr)) return GetLastError();
  return 0;
}

// A failed query gives 0, which is no HTTP status and so cannot be mistaken for an answer.
DWORD Exchange::Status() {
  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &status, &size,
                           nullptr)) {
    return 0;
  }
  return status;
}

// The number is queried as 32 bits; the wider return type leaves room for -1 beside every DWORD
// value.
long long Exchange::ContentLength() {
  DWORD length = 0, size = sizeof length;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &length, &size,
                           nullptr)) {
    return -1;
  }
  return length;
}

namespace {

std::optional<std::string> QueryText(HINTERNET request, DWORD level, LPCWSTR name) {
  DWORD size = 0;
  // The first call passes no buffer and is expected to fail for lack of space, which yields the
  // size in bytes. Success or another error means there is no text to fetch.
  if (WinHttpQueryHeaders(request, level, name, nullptr, &size, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::u16string text(size / sizeof(WCHAR), u'\0');
  if (!WinHttpQueryHeaders(request, level, name, text.data(), &size, nullptr)) return std::nullopt;
  // The first size counts the terminating null, the second does not: "abc" needs 8 bytes, then
  // reports 6, so the text shrinks from 4 units to 3.
  text.resize(size / sizeof(WCHAR));
  return Utf16ToUtf8(text);
}

}  // namespace

std::optional<std::string> Exchange::Header(const std::u16string& name) {
  return QueryText(request, WINHTTP_QUERY_CUSTOM, name.c_str());
}

std::optional<std::string> Exchange::HeaderText(DWORD level) { return QueryText(request, level, nullptr); }

// Appends to body without clearing it; after a failed read the pieces already received remain
// there.
DWORD Exchange::ReadAll(std::string* body) {
  char buffer[1024];
  while (true) {
    DWORD read = 0;
    if (!WinHttpReadData(request, buffer, sizeof buffer, &read)) return GetLastError();
    if (read == 0) return 0;
    body->append(buffer, read);
  }
}

void EmulatorTest::SetUpTestSuite() {
  emulator_ = std::make_unique<emu::DriveEmulator>(emu::LoadClientsFromConf(NF_SOURCE_DIR "/res/nimbusfolio.conf"));
  ASSERT_TRUE(emulator_->Start());
  emulator_->AddUser(kUser, "Ada Lovelace");
  token_ = emulator_->IssueTokens(kUser, ClientId()).accessToken;
}

void EmulatorTest::TearDownTestSuite() {
  emulator_.reset();
  ResetWinHttpSettings();
}

void EmulatorTest::SetUp() {
  SetWinHttpConnectTo(emulator_->ConnectToMap());
  SetWinHttpCaBundle(emulator_->CaFile());
}

void EmulatorTest::TearDown() { ResetWinHttpSettings(); }

std::string EmulatorTest::ClientId() {
  return emu::LoadClientsFromConf(NF_SOURCE_DIR "/res/nimbusfolio.conf").front().clientId;
}

std::string EmulatorTest::Token() { return token_; }

std::string EmulatorTest::WithToken(const std::string& object) {
  // "/drive/v2/about" gets "?access_token=", while an object that already has a query gets
  // "&access_token=".
  return object + (object.find('?') == std::string::npos ? "?" : "&") + "access_token=" + token_;
}

}  // namespace nf::test
