// Google sign-in through the browser stand-in against the emulator: the authorisation address, the
// wait dialog and the relay's "gdlogin" answer, the exchange with PKCE, the account stored and the
// browse dialog on its root; and the command line that opens one Drive file ("CreatorGoogle").
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/lifecycle/app.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "emulator/incoming.h"
#include "host/browser.h"
#include "host/command_line_switches.h"
#include "platform/base/utf.h"
#include "platform/shell/shell.h"
#include "platform/win32/gdi.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/ui_driver.h"
#include "res/dialogs.h"
#include "res/sign_in_dialog.h"
#include "tests/support/in_process/drive_document_fixture.h"
#include "tests/support/message_boxes.h"
#include "ui/documents/open_doc_command.h"
#include "ui/sign_in/authorization_request.h"
#include "ui/sign_in/command_line.h"
#include "ui/sign_in/login_prompt.h"
#include "ui/sign_in/sign_in.h"
#include "ui/sign_in/url_query.h"

namespace {

using nf::Utf16ToUtf8;
using nf::Utf8ToUtf16;
using nf::host::CommandSwitch;
using nf::test::MessageBoxCount;
using nf::test::MessageBoxText;

// Each row pins one rule: parameters start after the first '?', are split at '&', and the first
// one whose whole name matches wins. A missing parameter, one without '=' and an empty value all
// give an empty string, so a caller can't tell them apart. In "?a=1?code=2" the second '?' belongs
// to the value of a, so code is not found. Values come back still percent-encoded, which the tests
// below rely on when they compare or pass on pieces of an address.
TEST(UrlQueryValue, ExactNamesAndUndecodedValues) {
  const struct {
    std::u16string url;
    std::u16string name;
    std::u16string value;
  } cases[] = {
      {u"https://r/?code=4/abc&scope=drive", u"code", u"4/abc"},
      {u"https://r/?state=s&code=c1&code=c2", u"code", u"c1"},
      {u"https://r/?error=access_denied&state=s", u"code", u""},
      {u"https://r/?error=access_denied&state=s", u"error", u"access_denied"},
      {u"https://r/code=abc", u"code", u""},
      {u"", u"code", u""},
      {u"https://r/?code=", u"code", u""},
      {u"https://r/?code", u"code", u""},
      // A name that only ends in the name asked for is another parameter; so is a value holding "code=".
      {u"https://r/?xcode=1&code=2", u"code", u"2"},
      {u"https://r/?xcode=1", u"code", u""},
      {u"https://r/?state=code=5", u"code", u""},
      {u"https://r/?code=4%2F0A%2Bb%252F&state=s", u"code", u"4%2F0A%2Bb%252F"},
      {u"https://r/?a=1?code=2", u"code", u""},
      {u"https://r/?&&code=x&", u"code", u"x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetUrlQueryValue(c.url, c.name), c.value) << Utf16ToUtf8(c.url) << " " << Utf16ToUtf8(c.name);
  }
}

TEST(CommandLineFileId, LettersDigitsUnderscoreAndDashOnly) {
  for (const char16_t* good : {u"1AbC_d-9", u"x"}) EXPECT_TRUE(IsCommandLineFileId(good)) << Utf16ToUtf8(good);
  for (const char16_t* bad : {u"", u"a/b", u"a?b", u"a#b", u"..", u"a b", u"a%2Fb", u"a\\b", u"\u00e9"}) {
    EXPECT_FALSE(IsCommandLineFileId(bad)) << Utf16ToUtf8(bad);
  }
}

class SignIn : public nf::test::DriveDocumentTest {
 protected:
  // The list of unattended closes is read through a free function and not through the host, so it
  // is emptied around each test. Otherwise a dialog closed in an earlier test would show up in
  // UnattendedDialogs().
  void SetUp() override {
    DriveDocumentTest::SetUp();
    nf::ClearUnattendedCloses();
  }
  void TearDown() override {
    // The base tears down first, so that anything it adds to the list is cleared as well.
    DriveDocumentTest::TearDown();
    nf::ClearUnattendedCloses();
  }
  nf::host::UiDriver& user() { return host().driver(); }
  // Built on first use, because it needs the host, and then kept so that later calls in the same
  // test act on the same browser.
  nf::host::Browser& browser() {
    if (!browser_) browser_.emplace(host());
    return *browser_;
  }
  // The address the browser was asked to open last.
  std::u16string ShellAddress() {
    // Empty when nothing was opened; State() and the challenge read from this address are then
    // empty too.
    const auto& requests = host().shell().requests();
    return requests.empty() ? u"" : requests.back().file;
  }
  std::u16string Relay() const { return theApp.m_signInRelayUrl; }
  // Taken from the last address opened, so it changes with the next fresh sign-in. It still gives
  // the finished sign-in's state afterwards, as long as no other page was opened.
  std::u16string State() { return GetUrlQueryValue(ShellAddress(), u"state"); }
  // Returns only when the sign-in is over, its dialogs included. Everything a dialog or message
  // box should do must therefore be scripted through user() before this call; an unscripted wait
  // dialog is closed unattended and recorded.
  void SignInAndOpen() { SignInAndBrowse(false, false, true, 1); }
  // A code of the emulator for the sign-in that waits, bound to the challenge its address carries.
  std::string CodeForThisSignIn(const std::string& email, const std::string& challenge = "") {
    const std::string sent = challenge.empty() ? Utf16ToUtf8(GetUrlQueryValue(ShellAddress(), u"code_challenge")) : challenge;
    return emulator_->IssueAuthCode(email, ClientId(), Utf16ToUtf8(Relay()), sent, "S256");
  }
  // True says only that the address was handed over. Answers that the sign-in ignores, such as one
  // with a foreign state, also give true, so tests must look at the dialog or the stored state for
  // the effect.
  bool Deliver(const std::u16string& address) { return nf::host::DeliverSignInAddress(host(), address); }
  bool Stored(const std::string& account) {
    CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
    // This selects the Google service on the shared registry and leaves it selected. StoredToken()
    // below does not select one and reads under whichever service is current.
    registry.m_serviceName = SettingsKeyLayout::kGoogleService;
    return !registry.GetSiteData(Utf8ToUtf16(account)).empty();
  }
  std::u16string StoredToken(const std::string& account) { return GetSiteRegistry().GetSiteData(Utf8ToUtf16(account)); }
  // Counts code exchanges since the log was last cleared.
  int TokenRequests() const {
    int n = 0;
    for (const auto& entry : emulator_->RequestLog()) n += entry.path == "/oauth2/v3/token" ? 1 : 0;
    return n;
  }
  // The browse dialog waits: its account and folder are kept; it then closes unattended.
  void ExpectBrowseDialog(std::u16string* account) {
    // The string is set to the mark "shown" and stays empty if the dialog never opens. It must
    // outlive the sign-in, because the step keeps its pointer. The step does not close the dialog,
    // so kBrowseDialogId then appears in UnattendedDialogs().
    user().Do(kBrowseDialogId, [account](HWND) { *account = u"shown"; });
  }
  // Template ids in the order of the recorded closes. Dialogs ended by an answer, a click or a
  // scripted close are not in it.
  std::vector<int> UnattendedDialogs() const {
    std::vector<int> out;
    for (const auto& close : nf::UnattendedCloses()) out.push_back(close.templateId);
    return out;
  }

  std::optional<nf::host::Browser> browser_;
};

TEST_F(SignIn, TheAuthorisationAddressCarriesEncodedValuesAFreshStateAndAChallenge) {
  theApp.m_googleScope = u"https://www.googleapis.com/auth/drive email";
  SignInAndOpen();
  const std::u16string first = ShellAddress();
  // Checked before the entry is indexed, and it also shows that one sign-in opens one page.
  ASSERT_EQ(host().shell().requests().size(), 1u);
  EXPECT_EQ(host().shell().requests()[0].verb, u"open");
  EXPECT_EQ(host().shell().requests()[0].owner, nullptr);
  EXPECT_EQ(host().shell().requests()[0].showCommand, 5);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(first.rfind(u"https://accounts.google.com/o/oauth2/auth?client_id=", 0), 0u) << Utf16ToUtf8(first);
  EXPECT_EQ(GetUrlQueryValue(first, u"client_id"), theApp.m_googleClientId + theApp.m_clientIdSuffix);
  // The expected text is encoded because GetUrlQueryValue does not decode.
  EXPECT_EQ(GetUrlQueryValue(first, u"redirect_uri"), u"https%3A%2F%2Freader-signin.nimbusfolio-relays.com");
  // A scope list with a blank stays one parameter.
  EXPECT_EQ(GetUrlQueryValue(first, u"scope"), u"https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive%20email");
  EXPECT_EQ(GetUrlQueryValue(first, u"email"), u"");
  for (const auto& [name, value] : {std::pair{u"response_type", u"code"}, {u"access_type", u"offline"},
                                    {u"approval_prompt", u"force"}, {u"code_challenge_method", u"S256"}}) {
    EXPECT_EQ(GetUrlQueryValue(first, name), value) << Utf16ToUtf8(name);
  }
  // A base64url character carries 6 bits: 21 of them hold 126 bits, too few for 128, so 22 are
  // needed without padding.
  EXPECT_EQ(GetUrlQueryValue(first, u"state").size(), 22u);  // 128 bits
  // A SHA-256 digest has 256 bits; at 6 bits a character that takes 43 characters without padding.
  EXPECT_EQ(GetUrlQueryValue(first, u"code_challenge").size(), 43u);

  // A second sign-in after the first has ended must not reuse its state or verifier.
  SignInAndOpen();
  EXPECT_NE(GetUrlQueryValue(ShellAddress(), u"state"), GetUrlQueryValue(first, u"state"));
  EXPECT_NE(GetUrlQueryValue(ShellAddress(), u"code_challenge"), GetUrlQueryValue(first, u"code_challenge"));
  // Nothing answered: each wait was closed as the person closes it, and nothing was asked of Google.
  EXPECT_EQ(UnattendedDialogs(), (std::vector<int>{kSignInDialogId, kSignInDialogId}));
  EXPECT_EQ(TokenRequests(), 0);
}

// The expected text holds '-' and has no '=' at its end, so an encoder using the ordinary base64
// alphabet or adding padding fails here.
TEST(Pkce, TheChallengeIsTheBase64UrlOfTheVerifiersSha256) {
  // The worked example of RFC 7636 (PKCE).
  EXPECT_EQ(CodeChallengeOf(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST_F(SignIn, ConsentThroughTheBrowserStoresTheAccountAndOpensTheBrowseDialogOnItsRoot) {
  std::string waitSnapshot;
  // Steps for the same dialog run in the order they are queued, so the picture is taken before the
  // consent ends the wait.
  user().Snapshot(kSignInDialogId, &waitSnapshot);
  nf::host::Browser::Result consent;
  user().Do(kSignInDialogId, [&](HWND) { consent = browser().Consent(kOther); });
  std::u16string browsed;
  ExpectBrowseDialog(&browsed);
  // The account must be unknown at the start, or finding it stored afterwards would prove nothing.
  ASSERT_FALSE(Stored(kOther));
  SignInAndOpen();

  EXPECT_TRUE(consent.delivered) << consent.what;
  EXPECT_TRUE(Stored(kOther));
  EXPECT_EQ(browsed, u"shown");
  // The root is that of the account that just consented, not of kUser, which the fixture has
  // stored already.
  EXPECT_EQ(theApp.m_rootFolder.m_id, Utf8ToUtf16(emulator_->RootFolderId(kOther)));
  EXPECT_EQ(MessageBoxCount(host()), 0u);
  // The wait dialog is absent from this list because the answer ended it.
  EXPECT_EQ(UnattendedDialogs(), (std::vector<int>{kBrowseDialogId}));
  // The shared plug-in state is idle again: no prompt, no pending mark and no code left over for a
  // later sign-in.
  EXPECT_EQ(GetPlugInState().m_loginPrompt, nullptr);
  EXPECT_FALSE(GetPlugInState().m_signInPending);
  EXPECT_TRUE(GetPlugInState().m_authCode.empty());
  EXPECT_NE(waitSnapshot.find("Waiting..."), std::string::npos) << waitSnapshot;
  // Nothing of the state, the code or a token is shown, logged or kept in the clear.
  const std::string state = Utf16ToUtf8(State());
  for (const auto& entry : emulator_->RequestLog()) EXPECT_EQ(entry.query.find(state), std::string::npos) << entry.query;
  for (const auto& line : host().debugOutput()) EXPECT_EQ(Utf16ToUtf8(line).find(state), std::string::npos);
  EXPECT_EQ(waitSnapshot.find(state), std::string::npos);
  EXPECT_EQ(consent.what.find(state), std::string::npos);
}

TEST_F(SignIn, DenyEndsTheSignInWithoutARequest) {
  nf::host::Browser::Result deny;
  user().Do(kSignInDialogId, [&](HWND) { deny = browser().Deny(); });
  // Cleared so that requests made while setting up the fixture do not count against the sign-in.
  emulator_->ClearRequestLog();
  SignInAndOpen();
  EXPECT_TRUE(deny.delivered) << deny.what;
  EXPECT_EQ(TokenRequests(), 0);
  for (const auto& entry : emulator_->RequestLog()) EXPECT_NE(entry.host, "www.googleapis.com") << entry.path;
  EXPECT_FALSE(Stored(kOther));
  EXPECT_EQ(MessageBoxCount(host()), 0u);
  // Empty because the answer closed the wait dialog and no browse dialog followed.
  EXPECT_TRUE(UnattendedDialogs().empty());
}

// Relay values by hand: only the answer carrying this wait's state counts; an error ends the wait and
// nothing further happens; a value with neither code nor error, or a foreign or missing state, keeps it.
TEST_F(SignIn, RelayValuesThatEndTheWaitAndValuesThatLeaveItOpen) {
  struct Case {
    const char* name;
    std::u16string query;  // STATE stands for this wait's state
    bool ends;
  } cases[] = {
      {"error", u"?error=access_denied&state=STATE", true},
      {"neither", u"?state=STATE&scope=drive", false},
      {"foreign state", u"?code=4%2F0abc&state=another-wait", false},
      {"missing state", u"?code=4%2F0abc", false},
      {"state only as a prefix", u"?code=4%2F0abc&state=STATEx", false},
      {"not an address", u"code=4%2F0abc&state=STATE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nf::ClearUnattendedCloses();
    emulator_->ClearRequestLog();
    bool stillWaiting = false;
    // Two steps are queued for one dialog. The first delivers the value; the second runs only if
    // the dialog is still waiting, which is how stillWaiting tells the two outcomes apart.
    user().Do(kSignInDialogId, [&](HWND) {
      std::u16string query = c.query;
      // Replaces the five letters of STATE with the real state. A query without STATE gets it
      // appended at its end, so "another-wait" gains a suffix and still does not match, and the
      // query without a state parameter still has none.
      query.replace(query.find(u"STATE") == std::u16string::npos ? query.size() : query.find(u"STATE"),
                    query.find(u"STATE") == std::u16string::npos ? 0 : 5, State());
      // Queries starting with '?' are put behind the relay address; the "not an address" case is
      // delivered as it stands.
      EXPECT_TRUE(Deliver(c.query.rfind(u"?", 0) == 0 ? Relay() + u"/" + query : query));
    });
    user().Do(kSignInDialogId, [&](HWND) { stillWaiting = true; });
    SignInAndOpen();
    EXPECT_EQ(stillWaiting, !c.ends);
    EXPECT_EQ(TokenRequests(), 0);
    EXPECT_EQ(MessageBoxCount(host()), 0u);
    // The step scripted after an end is left over: nothing waited for it.
    EXPECT_EQ(user().PendingDialogActions(), c.ends ? 1u : 0u);
    // A step still queued here is used up by extra sign-ins within this pass. It refers to this
    // pass's stillWaiting, and in the next pass it would run ahead of that case's own steps.
    user().ClearRecords();
    while (user().PendingDialogActions()) user().Do(kSignInDialogId, [](HWND) {}), SignInAndOpen();
    EXPECT_FALSE(Stored(kOther));
  }
}

// The code goes on as the redirect address holds it, up to the next '&', decoded once by the exchange:
// the emulator's codes hold '/', '+' and '%'.
TEST_F(SignIn, TheCodeIsPassedOnAsTheRedirectHoldsItAndItsVerifierExchangesIt) {
  std::string code;
  user().Do(kSignInDialogId, [&](HWND) {
    code = CodeForThisSignIn(kOther);
    // These two checks make sure the code can show a decoding mistake. An ASSERT inside the step
    // leaves only the step, so the sign-in then ends without an answer and the checks after it
    // fail too.
    ASSERT_NE(code.find('+'), std::string::npos);
    ASSERT_NE(code.find('%'), std::string::npos);
    // Encoding turns '%' into "%25", so a code holding "%2F" travels as "%252F". Decoded once it
    // is "%2F" again; decoded twice it would become '/', and the exchange would be refused.
    EXPECT_TRUE(Deliver(Relay() + u"/?code=" + Utf8ToUtf16(nf::emu::PercentEncode(code)) + u"&state=" + State() +
                        u"&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive"));
  });
  SignInAndOpen();
  EXPECT_TRUE(Stored(kOther));
  EXPECT_EQ(TokenRequests(), 1);
  EXPECT_EQ(MessageBoxCount(host()), 0u);
}

TEST_F(SignIn, AWrongVerifierFailsTheExchangeWith1011AndStoresNothing) {
  user().Do(kSignInDialogId, [&](HWND) {
    // The state is right, so the wait ends normally and the failure comes only at the exchange,
    // where the verifier sent does not hash to this challenge.
    const std::string code = CodeForThisSignIn(kOther, Utf16ToUtf8(CodeChallengeOf(u"not-the-verifier-of-this-sign-in")));
    EXPECT_TRUE(Deliver(Relay() + u"/?code=" + Utf8ToUtf16(nf::emu::PercentEncode(code)) + u"&state=" + State()));
  });
  // The error box blocks the sign-in, so its answer is queued beforehand.
  user().AnswerMessageBox(IDOK);
  SignInAndOpen();
  EXPECT_EQ(TokenRequests(), 1);
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_NE(MessageBoxText(host(), 0).find("Could not connect"), std::string::npos) << MessageBoxText(host(), 0);
  EXPECT_FALSE(Stored(kOther));
  // No browse dialog opens after a failed exchange.
  EXPECT_TRUE(UnattendedDialogs().empty());
}

// An answer that arrives before the wait dialog can be shown (here while the shell opens the page)
// still ends the wait: the dialog does not run and the sign-in goes on.
TEST_F(SignIn, AnAnswerBeforeTheDialogIsShownStillEndsTheWait) {
  // Stands in for the shell and gives the consent from within the call that opens the page, which
  // is before the sign-in can get to its dialog.
  struct InstantBrowser : nf::ShellHook {
    nf::host::ReferenceHost* host = nullptr;
    nf::ShellHook* inner = nullptr;
    std::optional<nf::host::Browser> browser;
    nf::host::Browser::Result result;
    intptr_t Execute(const nf::ShellRequest& request) override {
      // The real hook runs first, so that the host's shell has the request before the browser
      // answers it.
      const intptr_t taken = inner->Execute(request);
      result = browser->Consent(kOther);
      return taken;
    }
  } instant;
  instant.host = &host();
  instant.inner = &host().shell();
  instant.browser.emplace(host());
  nf::ShellHook* previous = nf::SetShellHook(&instant);
  std::u16string browsed;
  ExpectBrowseDialog(&browsed);
  SignInAndOpen();
  // The hook points at a local object, so the previous one must be back before the test returns.
  nf::SetShellHook(previous);
  EXPECT_TRUE(instant.result.delivered) << instant.result.what;
  EXPECT_TRUE(Stored(kOther));
  EXPECT_EQ(browsed, u"shown");
  EXPECT_EQ(UnattendedDialogs(), (std::vector<int>{kBrowseDialogId}));
}

TEST_F(SignIn, ASecondSignInOfAStoredAccountRenewsItsTokenAndStillBrowsesItsRoot) {
  // Read before the sign-in, to tell a renewed token from the one the fixture stored.
  const std::u16string before = StoredToken(kUser);
  ASSERT_FALSE(before.empty());
  user().Do(kSignInDialogId, [&](HWND) { EXPECT_TRUE(browser().Consent(kUser).delivered); });
  std::u16string browsed;
  ExpectBrowseDialog(&browsed);
  SignInAndOpen();
  EXPECT_EQ(browsed, u"shown");
  EXPECT_EQ(theApp.m_rootFolder.m_id, Utf8ToUtf16(emulator_->RootFolderId(kUser)));
  EXPECT_FALSE(StoredToken(kUser).empty());
  EXPECT_NE(StoredToken(kUser), before);
  // The account is replaced under its own key, not added a second time.
  EXPECT_EQ(GetSiteRegistry().CurrentSites()->size(), 1u);
  // Registered again, the account is not new (so it gets no second place).
  EXPECT_FALSE(RegisterSignedInAccount(Utf8ToUtf16(kUser)));
}

// RegisterSignedInAccount takes the token from theApp.m_tokens and returns true only for an
// account newly stored. False therefore covers both a new account without a token and a known
// account.
TEST_F(SignIn, ANewAccountIsStoredOnlyWithARefreshToken) {
  theApp.m_tokens.m_refreshToken.clear();
  EXPECT_FALSE(RegisterSignedInAccount(Utf8ToUtf16(kOther)));
  EXPECT_FALSE(Stored(kOther));
  const std::u16string stored = StoredToken(kUser);
  // Without a new refresh token the known account keeps its old one; an empty token must not
  // overwrite it.
  EXPECT_FALSE(RegisterSignedInAccount(Utf8ToUtf16(kUser)));
  EXPECT_EQ(StoredToken(kUser), stored);
  theApp.m_tokens.m_refreshToken = u"1//a-fresh-refresh-token";
  EXPECT_TRUE(RegisterSignedInAccount(Utf8ToUtf16(kOther)));
  EXPECT_EQ(StoredToken(kOther), u"1//a-fresh-refresh-token");
}

TEST_F(SignIn, AnEmptyEmailStopsTheSignInWith1011) {
  // The exchange itself succeeds, but the account then has no address to be stored under. The
  // empty one must not become a key in the registry, which is checked below.
  emulator_->AnswerWithBody({"GET", "/drive/v2/about"}, 200, R"({"kind":"drive#about","user":{"emailAddress":""}})");
  user().Do(kSignInDialogId, [&](HWND) { EXPECT_TRUE(browser().Consent(kOther).delivered); });
  user().AnswerMessageBox(IDOK);
  SignInAndOpen();
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_NE(MessageBoxText(host(), 0).find("Could not connect"), std::string::npos);
  EXPECT_EQ(GetSiteRegistry().CurrentSites()->count(u""), 0u);
  EXPECT_FALSE(Stored(kOther));
  EXPECT_TRUE(UnattendedDialogs().empty());
}

// The expected heights are the dpi divided by 8: 96 gives 12, 120 gives 15 and 144 gives 18. They
// are negative because a negative lfHeight asks for the character height and not the cell height.
TEST_F(SignIn, TheWaitDialogFollowsTheHostsDirectionAndDpi) {
  struct Case {
    bool rightToLeft;
    int dpi;
    DWORD exStyle;
    LONG height;
  } cases[] = {{false, 96, 0, -12}, {true, 144, WS_EX_LAYOUTRTL | WS_EX_RTLREADING, -18}, {false, 120, 0, -15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    host().options().rightToLeft = c.rightToLeft;
    nf::SetScreenDpi(c.dpi);
    DWORD exStyle = 0;
    LOGFONTW font{};
    std::u16string title;
    // The window and its font exist only while the dialog runs, so the values are copied out here
    // and compared after it has closed.
    user().Do(kSignInDialogId, [&](HWND dialog) {
      exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
      HWND text = GetDlgItem(dialog, kSignInTextId);
      ASSERT_TRUE(nf::GetFontInfo(reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)), &font));
      char16_t buffer[256] = {};
      GetWindowTextW(dialog, buffer, 256);
      title = buffer;
      EXPECT_TRUE(IsWindowVisible(dialog));
    });
    SignInAndOpen();
    // The dpi is set outside the host, so it goes back to 96 before the checks and does not reach
    // later tests.
    nf::SetScreenDpi(96);
    // Masked, because a dialog carries other extended styles that do not matter here.
    EXPECT_EQ(exStyle & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING), c.exStyle);
    EXPECT_EQ(font.lfHeight, c.height);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Segoe UI");
    EXPECT_FALSE(title.empty());
    EXPECT_NE(title, u"Sign in");
  }
  EXPECT_EQ(SignInTextFontHeight(144), -18);
}

TEST_F(SignIn, TheWaitDialogsTextsAreGreyOnTheDialogsOwnBrush) {
  std::string picture;
  user().Do(kSignInDialogId, [&](HWND dialog) { picture = nf::SnapshotWindow(dialog, nf::SnapshotOptions{.colours = true}); });
  SignInAndOpen();
  // Cuts one control's line out of the text picture, from its first match to the line end. It is
  // empty if the control is missing, and the checks on the two static texts then fail.
  auto lineOf = [&](const std::string& start) {
    const size_t at = picture.find(start);
    return at == std::string::npos ? std::string() : picture.substr(at, picture.find('\n', at) - at);
  };
  EXPECT_NE(lineOf("static 1005").find("ink=666666"), std::string::npos) << picture;
  EXPECT_NE(lineOf("static 1006").find("ink=333333"), std::string::npos) << picture;
  // The button must not take over the ink of either text.
  EXPECT_EQ(lineOf("button 1009").find("ink=666666"), std::string::npos) << picture;
  EXPECT_EQ(lineOf("button 1009").find("ink=333333"), std::string::npos) << picture;
}

TEST_F(SignIn, CancelAndTheCloseBoxEndTheWait) {
  user().ClickButton(kSignInDialogId, kSignInCancelId);
  SignInAndOpen();
  user().CloseWindow(kSignInDialogId);
  SignInAndOpen();
  // Nothing left over means that the click and the close each met a wait dialog of their own.
  EXPECT_EQ(user().PendingDialogActions(), 0u);
  EXPECT_TRUE(UnattendedDialogs().empty());
  EXPECT_FALSE(GetPlugInState().m_signInPending);
  EXPECT_EQ(TokenRequests(), 0);
}

// A second sign-in while one waits opens the waiting sign-in's page again and returns at once; the
// person may answer on that tab.
TEST_F(SignIn, ASecondSignInWhileOneWaitsOpensTheSamePageAndReturns) {
  bool returned = false;
  // The inner call runs inside the first sign-in's dialog. If it opened a wait of its own, that
  // one would take the consent step queued next.
  user().Do(kSignInDialogId, [&](HWND) {
    SignInAndOpen();
    returned = true;
  });
  user().Do(kSignInDialogId, [&](HWND) { EXPECT_TRUE(browser().Consent(kOther).delivered); });
  std::u16string browsed;
  ExpectBrowseDialog(&browsed);
  SignInAndOpen();
  EXPECT_TRUE(returned);
  const auto& requests = host().shell().requests();
  ASSERT_EQ(requests.size(), 2u);
  // The same address means the same state and challenge, so an answer from either tab fits the
  // sign-in that waits.
  EXPECT_EQ(requests[1].file, requests[0].file);
  EXPECT_TRUE(Stored(kOther));
  EXPECT_EQ(browsed, u"shown");
  EXPECT_EQ(TokenRequests(), 1);
}

TEST_F(SignIn, TheBrowserWithoutATabDoesNothing) {
  // No sign-in has opened a page, so the browser gives up before it sends a request.
  const nf::host::Browser::Result result = browser().Consent(kOther);
  EXPECT_FALSE(result.delivered);
  EXPECT_EQ(result.what, "no browser tab is open");
  EXPECT_EQ(emulator_->RequestCount(), 0u);
}

// "gdlogin" is looked at only while a sign-in waits.
TEST_F(SignIn, ARelayAnswerWithoutAWaitIsIgnored) {
  EXPECT_TRUE(Deliver(Relay() + u"/?code=4%2F0abc&state=x"));
  EXPECT_TRUE(GetPlugInState().m_authCode.empty());
  EXPECT_EQ(TokenRequests(), 0);
}

class CommandLineOpen : public SignIn {
 protected:
  // Like Deliver(), true does not mean that a document was opened: ids that are refused and
  // accounts that are not stored also return true. The gdlogin switch is added only when given,
  // after the others.
  bool Raise(const std::string& id, const std::string& account, const std::u16string& name,
             std::optional<std::u16string> gdlogin = std::nullopt) {
    std::vector<CommandSwitch> switches{{"CreatorGoogle", Utf8ToUtf16(id)}, {"UserID", Utf8ToUtf16(account)},
                                        {"Name", name}};
    if (gdlogin) switches.push_back({"gdlogin", *gdlogin});
    return nf::host::RaiseCommandLine(host(), switches);
  }
  std::vector<std::string> OpenedNames() {
    std::vector<std::string> out;
    for (const auto& document : host().documents().OpenDocuments()) {
      const std::string path = Utf16ToUtf8(document.path);
      // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
      out.push_back(path.substr(path.find_last_of('/') + 1));
    }
    return out;
  }
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (const auto& entry : emulator_->RequestLog()) out.push_back(entry.method + " " + entry.path + (entry.query.empty() ? "" : "?" + entry.query));
    return out;
  }
};

TEST_F(CommandLineOpen, ASpreadsheetIsExportedAsPdfAndAPdfIsDownloadedUnderItsName) {
  const std::string sheet = AddGoogleFile(kUser, "Budget", "application/vnd.google-apps.spreadsheet");
  const std::string pdf = AddPdf(kUser, "Report.pdf");
  emulator_->ClearRequestLog();
  ASSERT_TRUE(Raise(sheet, kUser, u"Budget"));
  std::vector<std::string> requests = Requests();
  ASSERT_FALSE(requests.empty());
  // Only the last request is compared, as others may come before the one that fetches the content.
  // The spreadsheet goes through export, and its name "Budget" gains ".pdf".
  EXPECT_EQ(requests.back(), "GET /drive/v2/files/" + sheet + "/export?mimeType=application/pdf");
  emulator_->ClearRequestLog();
  ASSERT_TRUE(Raise(pdf, kUser, u"Q1 report.pdf"));
  requests = Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back(), "GET /drive/v2/files/" + pdf + "?alt=media");
  // The second file takes the name from the command line, not its Drive title "Report.pdf".
  EXPECT_EQ(OpenedNames(), (std::vector<std::string>{"Budget.pdf", "Q1 report.pdf"}));
  // The item is read with the token in the header, never in its address.
  for (const auto& entry : emulator_->RequestLog()) EXPECT_EQ(entry.query.find("access_token"), std::string::npos);
  EXPECT_EQ(MessageBoxCount(host()), 0u);
}

TEST_F(CommandLineOpen, AnUnsafeOrEmptyNameAndAnIdThatIsNotOne) {
  const std::string pdf = AddPdf(kUser, "Fetched title.pdf");
  // With an empty name the title of the Drive file is used.
  ASSERT_TRUE(Raise(pdf, kUser, u""));
  ASSERT_TRUE(Raise(pdf, kUser, u"../../escape.pdf"));
  // The command itself holds the safe name, whatever it is used for.
  EXPECT_EQ(GetOpenGoogleDocCmd().m_fileName.find(u'/'), std::u16string::npos) << Utf16ToUtf8(GetOpenGoogleDocCmd().m_fileName);
  const std::vector<std::string> names = OpenedNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "Fetched title.pdf");
  EXPECT_EQ(names[1].find('/'), std::string::npos);
  for (const auto& document : host().documents().OpenDocuments()) {
    // Each document must lie under the account's own folder, which "../../" in the name would
    // otherwise leave.
    EXPECT_EQ(Utf16ToUtf8(document.path).rfind(Utf16ToUtf8(AccountFolder(kUser)), 0), 0u) << Utf16ToUtf8(document.path);
  }
  // Each of the first three starts with a valid id and adds something that would change the
  // request if it were pasted into the path. None may lead to a files request, and the number of
  // open documents stays at two.
  for (const std::string& bad : {pdf + "/export", pdf + "?alt=media", pdf + "#x", std::string()}) {
    SCOPED_TRACE(bad);
    emulator_->ClearRequestLog();
    ASSERT_TRUE(Raise(bad, kUser, u"x.pdf"));
    for (const std::string& request : Requests()) EXPECT_EQ(request.find("/drive/v2/files"), std::string::npos) << request;
  }
  EXPECT_EQ(host().documents().OpenDocuments().size(), 2u);
}

TEST_F(CommandLineOpen, AnAccountThatIsNotStoredOpensNothingAndLeavesGdloginUnhandled) {
  const std::string pdf = AddPdf(kUser, "Report.pdf");
  // Optional, so that a step that never ran is told apart from one that found the code taken.
  std::optional<bool> stillWaiting;
  user().Do(kSignInDialogId, [&](HWND) {
    // The answer carries the right state and would end the wait if delivered alone. Here it comes
    // with an open command for an unknown account, and the wait goes on until it is closed
    // unattended.
    const std::u16string answer = Relay() + u"/?code=4%2F0abc&state=" + State();
    EXPECT_TRUE(Raise(pdf, "nobody@example.com", u"Report.pdf", answer));
    // Read while the dialog is open, because a finished sign-in leaves the code empty as well.
    stillWaiting = GetPlugInState().m_authCode.empty();
  });
  SignInAndOpen();
  ASSERT_TRUE(stillWaiting.has_value());
  EXPECT_TRUE(*stillWaiting);
  EXPECT_EQ(UnattendedDialogs(), (std::vector<int>{kSignInDialogId}));
  EXPECT_TRUE(host().documents().OpenDocuments().empty());
  EXPECT_EQ(TokenRequests(), 0);
}

}  // namespace
