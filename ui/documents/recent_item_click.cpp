#include "ui/documents/recent_item_click.h"

#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "core/host/host_call.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/globals.h"
#include "core/stores/recent_entry_text.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "ui/documents/open_doc_command.h"

namespace {
// The file ID: the last path segment of the entry's link.
std::u16string FileIdOf(const RecentEntryParts& parts) {
  const size_t slash = parts.link.rfind(u'/');
  return slash == std::u16string::npos ? parts.link : parts.link.substr(slash + 1);
}
}  // namespace

int32_t OnRecentItemClicked(const char16_t* itemData) {
  COpenGoogleDocCmd& command = GetOpenGoogleDocCmd();
  // A click handled while another road fills or runs the command does nothing.
  COpenGoogleDocCmd::Road road(command);
  if (!road) return 1;
  const std::u16string entry = itemData ? itemData : u"";
  const std::u16string id = FileIdOf(SplitRecentEntry(entry));
  for (const auto& record : g_openDriveDocs) {
    // A record without a document (a download kept unopened) has nothing to activate.
    if (record && record->m_document && record->m_item && nf::EqualsIgnoreCase(record->m_item->m_id, id)) {
      CallHost<HostAppActivateDoc>(record->m_document);
      return 1;
    }
  }
  PrepareFromRecentEntry(command, entry);
  command.Execute();
  return 1;
}

void PrepareFromRecentEntry(COpenGoogleDocCmd& command, const std::u16string& entry) {
  const RecentEntryParts parts = SplitRecentEntry(entry);
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  const std::u16string refreshToken = registry.GetSiteData(parts.account);
  theApp.m_tokens.m_refreshToken = refreshToken;
  if (refreshToken.empty() || !RefreshAccessToken(refreshToken, theApp.m_tokens)) {
    command.m_armed = 0;
    return;
  }
  const std::u16string accessToken = theApp.m_tokens.m_accessToken;
  command.m_authHeader = BearerHeader(accessToken);

  command.m_item = CDriveItem();
  CHttpUrl itemUrl(parts.link.c_str());
  CGoogleDocsGetSubDirInfoCmd read(&itemUrl, accessToken);
  read.Execute();
  if (read.Failed()) {
    command.m_armed = 0;
    return;
  }
  const CDriveItem& item = command.m_item = read.m_item;
  // The entry's account opened the file, whoever owns it.
  command.m_account = parts.account;
  command.m_armed = 1;

  // The link and the title come from the entry, not from the answer.
  const bool exported = IsGoogleNativeType(item.m_typeCode);
  const std::u16string address = parts.link + (exported ? u"/export?mimeType=application/pdf" : u"?alt=media");
  // A link that does not make an address opens nothing.
  if (!command.m_url.Parse(address.c_str())) {
    command.m_armed = 0;
    return;
  }
  command.m_fileName = exported ? parts.title + u".pdf" : parts.title;
  command.m_localPath.clear();
}
