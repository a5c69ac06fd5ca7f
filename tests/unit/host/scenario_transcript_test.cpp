// The transcript of a scenario run: a request the emulator answered shows with its secrets redacted, a
// progress caption and a message box show once each, and requests count until they are forgotten.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sstream>
#include <string>

#include "host/scenario/scenario_host.h"
#include "host/scenario/scenario_world.h"
#include "host/scenario/transcript.h"
#include "platform/win32/message_box.h"

namespace {

using namespace nf::host::scenario;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ScenarioTranscript : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(world_.Prepare(), ""); }

  // A request as a client makes it: to Google's API host, over TLS checked against the emulator's CA.
  int GetFromApi(const std::string& target) {
    httplib::SSLClient client("127.0.0.1", world_.emulator().Port());
    client.set_ca_cert_path(world_.emulator().CaFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_url_encode(false);
    httplib::Result result = client.Get(target.c_str(), {{"Host", "www.googleapis.com"}});
    return result ? result->status : -1;
  }

  ScenarioWorld world_{WorldOptions{{}, NF_MODULE_PATH, true, {}, {}}};
  UnavailableDocuments documents_;
  std::ostringstream out_;
};

TEST_F(ScenarioTranscript, ShowsEachEventOnceAndNoSecret) {
  Transcript transcript(out_, world_, documents_);
  const int status = GetFromApi("/drive/v2/files?access_token=Sekrit-Token-123&maxResults=5");
  ASSERT_GT(status, 0);
  nf::host::ProgressBars& bars = world_.host().progress();
  bars.Find(bars.Create(nullptr))->text = u"Downloading Budget.pdf";
  world_.host().driver().MessageBox(u"First line\r\nSecond line", MB_OK, u"Nimbusfolio", nullptr);
  transcript.Flush();
  transcript.Flush();

  const std::string text = out_.str();
  EXPECT_EQ(Count(text, "[request] GET www.googleapis.com/drive/v2/files?access_token=REDACTED&maxResults=5 -> " +
                            std::to_string(status)),
            1u)
      << text;
  EXPECT_EQ(text.find("Sekrit"), std::string::npos) << text;
  EXPECT_EQ(Count(text, "[progress] Downloading Budget.pdf"), 1u) << text;
  EXPECT_EQ(Count(text, "[message box] First line\\nSecond line -> 1 (closed, nothing scripted)"), 1u) << text;
  EXPECT_EQ(Count(text, "[closed] MessageBox"), 1u) << text;

  ASSERT_EQ(transcript.requests().size(), 1u);
  transcript.ForgetRequests();
  EXPECT_TRUE(transcript.requests().empty());
  GetFromApi("/drive/v2/about");
  transcript.Flush();
  ASSERT_EQ(transcript.requests().size(), 1u);
  EXPECT_EQ(transcript.requests()[0].path, "/drive/v2/about");
}

}  // namespace
