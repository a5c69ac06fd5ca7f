/*
 * Acts on the switches of a command line the host passes on. The open-file request goes first: it
 * renews the account's access token, reads the item's data, then fills the shared open command and
 * executes it. The sign-in answer is looked at after that, and only while a sign-in is pending. It
 * leaves the code in the plug-in state and closes the wait dialog, whereupon SignInAndBrowse
 * carries on with the code.
 */
#include "ui/sign_in/command_line.h"

#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "core/host/host_call.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/safe_file_name.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "sdk/services/command_line.h"
#include "ui/documents/open_doc_command.h"
#include "ui/sign_in/url_query.h"

namespace {
constexpr const char* kOpenFileSwitch = "CreatorGoogle";
constexpr const char* kAccountSwitch = "UserID";
constexpr const char* kNameSwitch = "Name";
constexpr const char* kSignInSwitch = "gdlogin";

// The switch's value through the handle (refilled), copied at once.
std::u16string SwitchValue(const char* name, HostWideString& handle) {
  CallHost<HostAppGetCommandSwitchValue>(name, 0, &handle);
  // A null handle or null characters read as an empty text.
  const char16_t* chars = handle ? CallHost<HostWideStringGetChars>(handle) : nullptr;
  return chars ? std::u16string(chars) : std::u16string();
}

// False when the account is not stored or its refresh fails: "gdlogin" is then not looked at.
bool OpenRequestedFile() {
  // One handle serves all three reads, which works because SwitchValue copies the text before the
  // next refill. Both ways out destroy it.
  HostWideString handle = CallHost<HostWideStringNew>();
  const std::u16string fileId = SwitchValue(kOpenFileSwitch, handle);
  const std::u16string account = SwitchValue(kAccountSwitch, handle);
  const std::u16string name = SwitchValue(kNameSwitch, handle);

  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  // An empty refresh token stands for an account that is not stored.
  const std::u16string refreshToken = registry.GetSiteData(account);
  if (refreshToken.empty() || !RefreshAccessToken(refreshToken, theApp.m_tokens)) {
    CallHost<HostWideStringDestroy>(handle);
    return false;
  }
  // An ID that is not one asks nothing: it could otherwise reach another address of the API.
  if (IsCommandLineFileId(fileId)) {
    COpenGoogleDocCmd& command = GetOpenGoogleDocCmd();
    // The command object is shared, so its fields are written only while the road holds. It is
    // tested before the read and again after it.
    COpenGoogleDocCmd::Road road(command);
    // A copy, so the read and the download header carry the same token even if the shared set
    // changes in between.
    const std::u16string accessToken = theApp.m_tokens.m_accessToken;
    CHttpUrl itemUrl(kGoogleAddresses.Item(fileId).c_str());
    CGoogleDocsGetSubDirInfoCmd read(&itemUrl, accessToken);
    if (road) read.Execute();
    if (road && !read.Failed()) {
      command.m_handOut = 0;
      command.m_handOutMode = 1;
      command.m_openExternally = 0;
      command.m_item = read.m_item;
      command.m_account = account;
      // Google's own document types are fetched through the PDF export, other items as they are. A
      // native item titled Plan becomes Plan.pdf; a name from the command line takes the place of
      // the title.
      const bool exported = IsGoogleNativeType(read.m_item.m_typeCode);
      const std::u16string title = name.empty() ? read.m_item.m_title : name;
      const std::u16string address =
          exported ? kGoogleAddresses.PdfExport(fileId) : kGoogleAddresses.Media(fileId);
      if (command.m_url.Parse(address.c_str())) {
        command.m_armed = 1;
        command.m_localPath.clear();
        command.m_authHeader = BearerHeader(accessToken);
        command.m_fileName = MakeSafeFileName(exported ? title + u".pdf" : title);
        command.Execute();
      }
    }
  }
  CallHost<HostWideStringDestroy>(handle);
  // Also true when the file ID was refused or the read failed; only the account check above keeps
  // the sign-in switch from being looked at.
  return true;
}

// An empty stored state is refused before the comparison, since an answer without a state would
// otherwise equal it.
void HandleSignInAnswer() {
  CPlugInState& state = GetPlugInState();
  HostWideString handle = nullptr;
  const std::u16string value = SwitchValue(kSignInSwitch, handle);
  CallHost<HostWideStringDestroy>(handle);
  // Only the answer to the request this wait made counts; any other leaves the wait as it is.
  if (state.m_signInState.empty() || GetUrlQueryValue(value, u"state") != state.m_signInState) return;
  const std::u16string code = GetUrlQueryValue(value, u"code");
  if (!code.empty()) {
    // The code is stored before the dialog closes, because SignInAndBrowse reads it as soon as the
    // wait returns. An error answer closes the dialog without a code, which ends the sign-in
    // there. An answer with neither leaves the wait open.
    state.m_authCode = code;
    state.CloseSignInWaitDialog();
  } else if (!GetUrlQueryValue(value, u"error").empty()) {
    state.CloseSignInWaitDialog();
  }
}
}  // namespace

bool IsCommandLineFileId(const std::u16string& id) {
  if (id.empty()) return false;
  // The ranges are plain ASCII, so an accented letter fails just as a slash or a question mark
  // does.
  for (char16_t c : id) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                    c == u'-';
    if (!ok) return false;
  }
  return true;
}

void OnCommandLine(void*) {
  if (CallHost<HostAppHasCommandSwitch>(kOpenFileSwitch) != 0 && !OpenRequestedFile()) return;
  if (CallHost<HostAppHasCommandSwitch>(kSignInSwitch) == 0 || !GetPlugInState().m_signInPending) return;
  HandleSignInAnswer();
}
