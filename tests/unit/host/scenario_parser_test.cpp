// Reading nfhost scenarios: a malformed line is refused with its number and what was expected there;
// a good file gives its steps, with the module started where the first step needs it.
#include <gtest/gtest.h>

#include <string>

#include "host/scenario/scenario.h"

namespace {

using namespace nf::host::scenario;

// Feeds scenario texts to ParseScenario and checks what comes back, with no host or emulator
// running. The first part is table-driven: a row of Malformed reaches the one parameterised test
// through GetParam, which wants no scenario, the row's line number and a fragment of the message.
// The later tests mainly parse good texts and read the steps by position, taking the expected type
// out of the variant in Step::action. Positions need care, because the parser adds a HostLife step
// where the text does not start the module, and that shifts the steps after it by one.
struct Malformed {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters,
  // digits and underscores, as GoogleTest demands.
  const char* name;
  const char* text;
  int line;
  // A part of the message, looked for at any place in it, so the wording around it may change
  // without breaking the row.
  const char* says;
};

class MalformedScenario : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedScenario, IsRefusedWithItsLine) {
  ParseResult result = ParseScenario(GetParam().text);
  // Fatal, because the error checked below describes a refusal and says nothing about a text that
  // was accepted.
  ASSERT_FALSE(result.scenario);
  EXPECT_EQ(result.error.line, GetParam().line);
  EXPECT_NE(result.error.message.find(GetParam().says), std::string::npos) << result.error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedScenario,
    ::testing::Values(
        Malformed{"unknown_step", "start\n\nfrobnicate\n", 3, "expected a step such as start"},
        Malformed{"missing_text", "# a comment\nclick recent\n", 2, "click recent: expected the item's text, found the end"},
        Malformed{"open_quote", "open \"{work}/a.pdf\n", 1, "a quoted text is not closed"},
        Malformed{"unknown_escape", "store set \"Google-Docs\\Sites\" a b\n", 1, "unknown escape \\S"},
        Malformed{"unknown_parent", "file \"a.pdf\" application/pdf in nowhere\n", 1, "the name of a folder"},
        Malformed{"parent_not_a_folder", "file \"a\" text/plain as a\nfile \"b\" text/plain in a\n", 2, "the name of a folder"},
        Malformed{"unknown_reference", "open \"{report}/a.pdf\"\n", 1, "{report} names nothing"},
        Malformed{"unknown_field", "file \"a\" text/plain as a\nopen \"{a.size}\"\n", 2, "fields are id, link and title"},
        Malformed{"also_in_a_file", "file \"a\" text/plain as a\nfile \"b\" text/plain also in a\n", 2, "the name of a folder"},
        Malformed{"also_without_in", "folder \"A\" as a\nfile \"b\" text/plain also a\n", 2, "file also: expected \"in\""},
        Malformed{"name_twice", "folder \"A\" as x\nfolder \"B\" as x\n", 2, "the name x is given already"},
        Malformed{"reserved_name", "folder \"A\" as work\n", 1, "not work, temp or profile"},
        Malformed{"start_twice", "start\nstart\n", 2, "started at line 1"},
        Malformed{"after_stop", "stop\nclick recent \"a.pdf\"\n", 2, "unloaded at line 1"},
        Malformed{"before_start", "click recent \"a.pdf\"\nstart\n", 1, "starts only at line 2"},
        Malformed{"account_after_start", "start\naccount ann@example.com\n", 2, "account: comes before the module starts"},
        Malformed{"account_after_implicit_start", "click recent \"x\"\naccount ann@example.com\n", 2, "comes before"},
        Malformed{"emulator_late", "user ann@example.com\nemulator empty\n", 2, "comes before every step"},
        Malformed{"emulator_mode", "emulator full\n", 1, "expected demo or empty, found full"},
        Malformed{"argument_kind", "call \"Nimbusfolio Extension HFT\" 1 3 int 0 int 0 text \"x\" int 0 int 0\n", 1,
                  "argument 1 (the entry takes text or null, int, text or null, int, int) does not take"},
        Malformed{"argument_missing", "call \"Nimbusfolio Extension HFT\" 1 4 text \"a\"\n", 1, "argument 2"},
        Malformed{"argument_extra", "call \"Nimbusfolio Extension HFT\" 1 0 int 1\n", 1, "expected the end of the line"},
        Malformed{"unknown_entry", "call \"Other HFT\" 2 0\n", 1, "knows no caller of entry 0 of \"Other HFT\" version 2"},
        Malformed{"number", "expect result 1.5\n", 1, "expected a number"},
        Malformed{"dialog_id", "dialog main click button 1\n", 1, "a dialog id or any"},
        Malformed{"key", "dialog 107 press 3014 f13\n", 1, "expected a key"},
        Malformed{"route", "fault GET drive/v2/files status 500\n", 1, "a path that starts with \"/\""},
        Malformed{"status", "fault GET /drive status 999\n", 1, "a status (100 to 599)"},
        Malformed{"times", "fault * /drive close times\n", 1, "expected a count"},
        Malformed{"password", "credentials \"ann\"\n", 1, "expected a password"},
        Malformed{"switch", "command line =value\n", 1, "a switch NAME or NAME=VALUE"},
        Malformed{"negated_result", "expect no result 1\n", 1, "recent, drive, store, stores, found result"},
        Malformed{"place_section", "place select 1 sideways Google_a@x.com\n", 1, "expected open or save-as"},
        Malformed{"place_frame", "place pin 0 \"A/\"\n", 1, "a frame number (1 to 64)"},
        Malformed{"place_step", "place wave 1\n", 1, "expected select, remove, hide"},
        Malformed{"frame_number", "activate frame two\n", 1, "activate frame: expected a frame number"},
        Malformed{"display_count", "display count -1\n", 1, "a number of folders (0 to 1000)"},
        Malformed{"account_used", "account ann@example.com used soon\n", 1, "seconds since 1970"},
        Malformed{"change_without_to", "change \"a.pdf\" \"bytes\"\n", 1, "change: expected \"to\""},
        Malformed{"change_without_text", "change to\n", 1, "expected the document's new content"},
        Malformed{"fail_what", "fail next open\n", 1, "fail next: expected \"save\""},
        Malformed{"while_busy_what", "while busy save\n", 1, "while busy: expected \"close\""},
        Malformed{"drive_without_holds", "expect drive x \"bytes\"\n", 1, "expect drive: expected \"holds\""},
        Malformed{"filters_for_an_int", "call \"Nimbusfolio Extension HFT\" 1 2 filters \"a|b\" int 1 null int 1 null null\n",
                  1, "argument 1 (the entry takes int, int, text or null, int, null, picker or null) does not take"},
        Malformed{"security_property", "security \"a.pdf\" locked\n", 1, "expected kind, permissions, restricted"},
        Malformed{"security_no_what", "security \"a.pdf\" no pdf page\n", 1, "expected \"file\""},
        Malformed{"negated_output", "expect no output \"x\"\n", 1, "recent, drive, store, stores, found output"},
        Malformed{"heading_without_text", "heading\n", 1, "heading: expected the heading's text"},
        Malformed{"heading_with_more", "heading \"Sign in\" now\n", 1, "heading: expected the end of the line"},
        Malformed{"show_what", "show tokens\n", 1, "show: expected drive or stores, found tokens"},
        Malformed{"show_with_more", "show drive files\n", 1, "show: expected the end of the line"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioFile, StepsAreReadWithTheModuleStartedWhereFirstNeeded) {
  ParseResult result = ParseScenario(
      "emulator empty\n"
      "user ann@example.com \"Ann Example\"   # the owner\n"
      "file \"Q1 report.pdf\" application/pdf size 2048 owner ann@example.com as report\n"
      "credentials \"ann\" \"s3cret pass\"\n"
      "dialog any double-click row 3009 \"a # b\"\n"
      "command line CreatorGoogle={report} Name=\"Q1 report.pdf\" gdlogin\n"
      "expect no message box\n");
  // Must be fatal, since the next line dereferences the scenario. The parser's own line and
  // message are printed on failure.
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const Scenario& s = *result.scenario;
  EXPECT_FALSE(s.demoDrive);
  ASSERT_EQ(s.steps.size(), 7u);

  // std::get throws if the step holds another type, so reading it also checks that the file step
  // stands at index 1.
  const auto& file = std::get<AddItem>(s.steps[1].action);
  EXPECT_EQ(file.title, "Q1 report.pdf");
  EXPECT_EQ(file.size, 2048u);
  EXPECT_EQ(file.owner, "ann@example.com");
  // The word after "as" is the item's name within the scenario, apart from its title; the command
  // line below refers to it as {report}.
  EXPECT_EQ(file.name, "report");

  // The password never reaches what the transcript shows.
  EXPECT_EQ(s.steps[2].shown, "credentials \"ann\" ***");
  // The step itself keeps the real password; the stars are put in the shown text alone.
  EXPECT_EQ(std::get<CredentialAnswer>(s.steps[2].action).password, "s3cret pass");

  const auto& row = std::get<DialogStep>(s.steps[3].action);
  // The word "any" is stored as id 0.
  EXPECT_EQ(row.dialogId, 0);
  EXPECT_EQ(row.kind, nf::host::DialogAction::Kind::kDoubleClickRow);
  EXPECT_EQ(row.controlId, 3009);
  // Inside quotes # is plain text, while on the user line the same sign begins a comment.
  EXPECT_EQ(row.text, "a # b");

  // The command line is the first step that needs the module: it starts just before it.
  const auto& start = std::get<HostLife>(s.steps[4].action);
  // Both flags are set on a start that the parser put in itself.
  EXPECT_TRUE(start.start && start.implicit);
  // The added step takes the line of the step that needed it: the command line is the sixth line
  // of the text.
  EXPECT_EQ(s.steps[4].line, 6);
  const auto& line = std::get<CommandLine>(s.steps[5].action);
  ASSERT_EQ(line.switches.size(), 3u);
  EXPECT_EQ(line.switches[0].name, "CreatorGoogle");
  // A reference stays as written at this stage. Parsing checks that the name exists, as the
  // unknown_reference row shows, but puts no value in its place.
  EXPECT_EQ(line.switches[0].value, "{report}");
  // Quotes may open after the equals sign; they hold the words together and are not part of the
  // value.
  EXPECT_EQ(line.switches[1].value, "Q1 report.pdf");
  EXPECT_EQ(line.switches[2].name, "gdlogin");
  // A switch without an equals sign is accepted and has an empty value.
  EXPECT_EQ(line.switches[2].value, "");
  // Unlike the credentials line, this one is shown as typed, with its quotes and its reference.
  EXPECT_EQ(s.steps[5].shown, "command line CreatorGoogle={report} Name=\"Q1 report.pdf\" gdlogin");
}

// Six lines give seven steps, with the added start at index 1. The display count can be set while
// no module is loaded, so activate frame is the first step that calls for one.
TEST(ScenarioFile, FilePageStepsNeedTheModuleExceptTheDisplayCount) {
  ParseResult r = ParseScenario(
      "display count 2\nactivate frame 2\nplace select 2 save-as Google_a@x.com\nplace right-click 2 \"A/\"\n"
      "expect places 1 open Google_a@x.com Google_b@x.com\nexpect folders 2\n");
  ASSERT_TRUE(r.scenario) << r.error.message;
  const std::vector<Step>& steps = r.scenario->steps;
  ASSERT_EQ(steps.size(), 7u);
  using K = FilePageStep::Kind;
  EXPECT_EQ(std::get<FilePageStep>(steps[0].action).kind, K::kDisplayCount);
  EXPECT_EQ(std::get<FilePageStep>(steps[0].action).number, 2);
  EXPECT_TRUE(std::holds_alternative<HostLife>(steps[1].action)) << "the module starts after the display count";
  const auto& select = std::get<FilePageStep>(steps[3].action);
  EXPECT_EQ(select.kind, K::kSelect);
  EXPECT_EQ(select.frame, 2);
  // The word save-as is stored as section 1.
  EXPECT_EQ(select.section, 1);
  EXPECT_EQ(select.text, "Google_a@x.com");
  EXPECT_EQ(std::get<FilePageStep>(steps[4].action).text, "A/");
  // The number and the word open are not among the texts, which hold just the places in the order
  // written.
  EXPECT_EQ(std::get<FilePageStep>(steps[5].action).texts, (std::vector<std::string>{"Google_a@x.com", "Google_b@x.com"}));
  // An expectation that gives a folder count alone leaves the list empty.
  EXPECT_TRUE(std::get<FilePageStep>(steps[6].action).texts.empty());
}

// The folder after the first "in" and those after "also in" are kept apart, the latter in the
// order written. Both hold the names given with "as", so a, b and c here, not the titles A, B and
// C.
TEST(ScenarioFile, AnItemMayBeFiledInFurtherFolders) {
  ParseResult result = ParseScenario(
      "folder \"A\" as a\nfolder \"B\" as b\nfolder \"C\" in a as c\n"
      "file \"both.pdf\" application/pdf in a also in b also in c\n");
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const auto& file = std::get<AddItem>(result.scenario->steps[3].action);
  EXPECT_EQ(file.parent, "a");
  EXPECT_EQ(file.moreParents, (std::vector<std::string>{"b", "c"}));
}

// Ten lines give eleven steps: the file is 0, the added start is 1 and the change on the second
// line becomes 2. From there on a step's index equals its line number.
TEST(ScenarioFile, SaveTrackingStepsAreRead) {
  ParseResult result = ParseScenario(
      "file \"a.pdf\" application/pdf as a\n"
      "change \"a.pdf\" to \"new bytes\"\nchange to \"other\"\nfail next save\n"
      "while busy close\nwhile busy close \"a.pdf\"\nwhile busy open \"{work}/b.pdf\"\n"
      "expect drive {a} holds \"new bytes\"\nexpect no drive file \"b.pdf\"\nexpect drive file \"c.pdf\" holds \"x\"\n");
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const auto& steps = result.scenario->steps;
  // The first document step starts the module.
  ASSERT_EQ(steps.size(), 11u);
  using D = DocumentStep::Kind;
  // What a DocumentStep should hold. The empty texts are compared too, which shows that a part
  // left out of the line stays empty and does not slip into another field.
  struct Want {
    size_t step;
    D kind;
    std::string document, path, content;
  } wants[] = {{2, D::kChange, "a.pdf", "", "new bytes"}, {3, D::kChange, "", "", "other"},
               {4, D::kFailNextSave, "", "", ""},          {5, D::kCloseWhileBusy, "", "", ""},
               {6, D::kCloseWhileBusy, "a.pdf", "", ""},   {7, D::kOpenWhileBusy, "", "{work}/b.pdf", ""}};
  // The rows share these four checks, so the step's index is printed to tell which row failed.
  for (const Want& w : wants) {
    const auto& d = std::get<DocumentStep>(steps[w.step].action);
    EXPECT_EQ(d.kind, w.kind) << w.step;
    EXPECT_EQ(d.document, w.document) << w.step;
    EXPECT_EQ(d.path, w.path) << w.step;
    EXPECT_EQ(d.content, w.content) << w.step;
  }
  const auto& holds = std::get<Expectation>(steps[8].action);
  EXPECT_EQ(holds.kind, Expectation::Kind::kDriveHolds);
  // The document and its expected content are two texts in that order, with the reference {a} not
  // yet resolved.
  EXPECT_EQ(holds.texts, (std::vector<std::string>{"{a}", "new bytes"}));
  const auto& none = std::get<Expectation>(steps[9].action);
  EXPECT_TRUE(none.negated);
  EXPECT_EQ(none.kind, Expectation::Kind::kDriveFile);
  EXPECT_EQ(none.texts[0], "b.pdf");
  // A drive file expectation has fixed positions in texts: the title at 0, the content rule at 4
  // and the content at 5. With no rule in the line, position 4 is an empty text.
  EXPECT_EQ(none.texts[4], "");
  // "holds" is the exact-content rule.
  const auto& held = std::get<Expectation>(steps[10].action);
  EXPECT_EQ(held.texts[0], "c.pdf");
  EXPECT_EQ(held.texts[4], "is");
  EXPECT_EQ(held.texts[5], "x");
}

TEST(ScenarioFile, WithoutAStepThatNeedsTheModuleItStartsAtTheEnd) {
  ParseResult result = ParseScenario("account demo.user@example.com\nexpect stores \"demo.user\"\n\n");
  ASSERT_TRUE(result.scenario) << result.error.message;
  ASSERT_EQ(result.scenario->steps.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<HostLife>(result.scenario->steps[2].action));
  EXPECT_EQ(result.scenario->steps[2].line, 2);
}

// The call needs the module, so the added start is at index 0, the call at 1 and the expected
// output at 2.
TEST(ScenarioFile, AFilterListIsATextArgumentAndTheCallsOutputIsExpected) {
  ParseResult result = ParseScenario(
      "call \"Nimbusfolio Extension HFT\" 1 2 int 0 int 1 filters \"PDF (*.pdf)|*.pdf\" int 1 null picker\n"
      "expect output \"account \\\"ann@example.com\\\"\"\n");
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const Scenario& s = *result.scenario;
  ASSERT_EQ(s.steps.size(), 3u);
  const auto& call = std::get<TableCall>(s.steps[1].action);
  // int, int, filters, int, null and picker: null and picker count as arguments although no value
  // follows them.
  ASSERT_EQ(call.arguments.size(), 6u);
  // Filters keep a kind of their own even though the entry takes a text there, so they can still
  // be told from a plain text after parsing.
  EXPECT_EQ(call.arguments[2].kind, TableArgument::Kind::kFilters);
  EXPECT_EQ(call.arguments[2].text, "PDF (*.pdf)|*.pdf");
  const auto& output = std::get<Expectation>(s.steps[2].action);
  EXPECT_EQ(output.kind, Expectation::Kind::kOutput);
  // Escaped quotes become plain ones, so the text to compare has no backslashes left.
  EXPECT_EQ(output.texts, std::vector<std::string>{"account \"ann@example.com\""});
}

}  // namespace

namespace {

// Three lines give four steps with the start last, so neither a heading nor a show line causes the
// module to be started ahead of it.
TEST(ScenarioFile, HeadingsAndWhatIsShownNeedNoModule) {
  ParseResult result = ParseScenario("heading \"Sign in through the browser\"\nshow drive\nshow stores\n");
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const Scenario& s = *result.scenario;
  ASSERT_EQ(s.steps.size(), 4u);  // the module starts at the end
  EXPECT_EQ(std::get<Heading>(s.steps[0].action).text, "Sign in through the browser");
  EXPECT_EQ(std::get<ShowStep>(s.steps[1].action).kind, ShowStep::Kind::kDrive);
  EXPECT_EQ(std::get<ShowStep>(s.steps[2].action).kind, ShowStep::Kind::kStores);
  EXPECT_TRUE(std::holds_alternative<HostLife>(s.steps[3].action));
}

// None of the three lines needs the module, so the browser steps keep indexes 0 to 2 and the start
// follows them.
TEST(ScenarioFile, BrowserStepsAndAHandMadeAddressThatIsNotShown) {
  ParseResult result = ParseScenario(
      "browser consent ann@example.com\n"
      "browser deny\n"
      "browser deliver \"https://relay.example/?code=4%2F0made&state=[state]\"\n");
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const Scenario& s = *result.scenario;
  ASSERT_EQ(s.steps.size(), 4u);  // the module starts at the end
  EXPECT_EQ(std::get<BrowserStep>(s.steps[0].action).kind, BrowserStep::Kind::kConsent);
  EXPECT_EQ(std::get<BrowserStep>(s.steps[0].action).email, "ann@example.com");
  EXPECT_EQ(std::get<BrowserStep>(s.steps[1].action).kind, BrowserStep::Kind::kDeny);
  const auto& deliver = std::get<BrowserStep>(s.steps[2].action);
  EXPECT_EQ(deliver.kind, BrowserStep::Kind::kDeliver);
  // The step carries the address in full, with the percent escape and the [state] mark untouched.
  // The shown line has stars in its place, as with a password.
  EXPECT_EQ(deliver.address, "https://relay.example/?code=4%2F0made&state=[state]");
  EXPECT_EQ(s.steps[2].shown, "browser deliver ***");
  // The texts break one rule each: no action, consent without an account, a word after deny, an
  // unknown action, and deliver without an address.
  for (const char* bad : {"browser\n", "browser consent\n", "browser deny now\n", "browser open x\n", "browser deliver\n"}) {
    EXPECT_FALSE(ParseScenario(bad).scenario) << bad;
  }
}

// Fault lines do not need the module either: they stand at 0 and 1 with no start in front of them.
TEST(ScenarioFile, AnHtmlPageAndACutChunkedAnswerAreFaults) {
  ParseResult result = ParseScenario(
      "fault GET /drive/v2/files html 200 times 3\n"
      "fault * /upload chunked-drop 16\n");
  ASSERT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
  const auto& html = std::get<SetFault>(result.scenario->steps[0].action);
  EXPECT_EQ(html.kind, SetFault::Kind::kHtml);
  EXPECT_EQ(html.status, 200);
  EXPECT_EQ(html.times, 3);
  const auto& chunked = std::get<SetFault>(result.scenario->steps[1].action);
  EXPECT_EQ(chunked.kind, SetFault::Kind::kChunkedDrop);
  EXPECT_EQ(chunked.amount, 16u);
  // A star in place of the method is stored as an empty text.
  EXPECT_TRUE(chunked.method.empty());
  // The number after either word is required: the status for html and the amount for chunked-drop.
  EXPECT_FALSE(ParseScenario("fault GET /drive html\n").scenario);
  EXPECT_FALSE(ParseScenario("fault GET /drive chunked-drop\n").scenario);
}

}  // namespace
