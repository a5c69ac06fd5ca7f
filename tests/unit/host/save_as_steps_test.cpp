// The scenario lines of the Save As road: the host's conversion switch and the expectations on the
// emulator's drive, as they are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scenario/scenario.h"

namespace {

using namespace nf::host::scenario;
using Conversion = nf::host::HostOptions::Conversion;

TEST(SaveAsSteps, TheConversionSwitchAndTheDriveFileExpectationsAreRead) {
  // The folder line comes first because "in reports" further down may only name a folder
  // introduced by an earlier "as".
  ParseResult result = ParseScenario(
      "folder \"Reports\" as reports\n"
      "host conversion fails\n"
      "host conversion declines\n"
      "host conversion works\n"
      "expect drive file \"Q1.pdf\"\n"
      "expect drive file \"Plan\" owner bob@example.com in reports kind document content of \"{work}/Plan.pdf\"\n"
      "expect no drive file \"x.xlsx\" kind application/x content starts \"NFHOST\"\n"
      "expect drive file \"t\" content \"exact bytes\"\n");
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const std::vector<Step>& steps = result.scenario->steps;
  // Each line gives one step in order, counted from 0: the folder is step 0, the conversions are 1
  // to 3 and the drive expectations 4 to 7.
  ASSERT_GE(steps.size(), 8u);
  EXPECT_EQ(std::get<HostConversion>(steps[1].action).conversion, Conversion::kFail);
  EXPECT_EQ(std::get<HostConversion>(steps[2].action).conversion, Conversion::kDecline);
  EXPECT_EQ(std::get<HostConversion>(steps[3].action).conversion, Conversion::kConvert);
  using T = std::vector<std::string>;
  // The six texts are title, owner, folder name, MIME type, the way content is compared, and the
  // content. Parts left out stay empty. The short kind "document" is stored as its full MIME type,
  // while "application/x" is kept as written. Plain "content" is stored as "is", against "of" for
  // a file and "starts" for a prefix.
  const struct {
    size_t step;
    bool negated;
    T texts;
  } expected[] = {
      {4, false, {"Q1.pdf", "", "", "", "", ""}},
      {5, false, {"Plan", "bob@example.com", "reports", "application/vnd.google-apps.document", "of", "{work}/Plan.pdf"}},
      {6, true, {"x.xlsx", "", "", "application/x", "starts", "NFHOST"}},
      {7, false, {"t", "", "", "", "is", "exact bytes"}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(steps[e.step].shown);
    const auto& expectation = std::get<Expectation>(steps[e.step].action);
    EXPECT_EQ(expectation.kind, Expectation::Kind::kDriveFile);
    EXPECT_EQ(expectation.negated, e.negated);
    EXPECT_EQ(expectation.texts, e.texts);
  }
}

TEST(SaveAsSteps, AMalformedLineIsRefusedWithWhatWasExpected) {
  // Pairs a malformed line with a fragment its error message must contain.
  const std::pair<const char*, const char*> lines[] = {
      {"host conversion", "expected works, fails or declines"},
      {"host conversion maybe", "expected works, fails or declines"},
      {"host", "expected \"conversion\""},
      {"expect drive", "expected a Drive id such as {NAME}"},
      {"expect drive file", "expected the file's title"},
      {"expect drive file \"a\" in nowhere", "a folder named by an earlier \"as\""},
      {"expect drive file \"a\" in note", "a folder named by an earlier \"as\""},  // a file, not a folder
      {"expect drive file \"a\" kind", "expected pdf, document, spreadsheet, presentation or a MIME type"},
      {"expect drive file \"a\" content", "expected the content"},
      {"expect drive file \"a\" colour red", "expected owner, in, kind, holds or content"},
  };
  for (const auto& [line, says] : lines) {
    // The valid first line does two jobs: it puts the malformed line at 2, so the reported line
    // number is tested, and it defines "note" as a file, so "in note" fails for being no folder
    // and not for being unknown.
    ParseResult result = ParseScenario(std::string("file \"n.pdf\" application/pdf as note\n") + line + "\n");
    ASSERT_FALSE(result.scenario) << line;
    EXPECT_EQ(result.error.line, 2) << line;
    // Only a part of the message is searched for, so the wording around it may change without
    // breaking the test.
    EXPECT_NE(result.error.message.find(says), std::string::npos) << line << ": " << result.error.message;
  }
}

}  // namespace
