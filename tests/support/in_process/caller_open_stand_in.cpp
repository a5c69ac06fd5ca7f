/*
 * Replaces a browse dialog's strategy with one that hands the chosen file to the caller.
 * Confirming makes the dialog open its selected rows; for a chosen item the strategy fills the
 * shared open-document command, runs it and ends the dialog. The replacement is queued as a user
 * action on the dialog, so it must be installed before the dialog is confirmed.
 */
#include "tests/support/in_process/caller_open_stand_in.h"

#include <memory>

#include "cloud/drive/drive_api.h"
#include "core/lifecycle/app.h"
#include "platform/classlib/afxwin.h"
#include "res/dialogs.h"
#include "ui/browse/browse_strategy.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/documents/open_doc_command.h"

namespace nf::test {
namespace {

class CallerOpenStandIn : public CBrowseGoogleSiteStrategy {
 public:
  using CBrowseGoogleSiteStrategy::CBrowseGoogleSiteStrategy;

  void OnConfirm() override { m_dialog.OpenSelectedRows(); }

  void OnItemChosen(const CDriveItem& item, std::u16string folderTitle, std::u16string folderLink, int) override {
    COpenGoogleDocCmd& command = GetOpenGoogleDocCmd();
    COpenGoogleDocCmd::Road road(command);
    // Without the road the command stays untouched and the dialog stays open, since EndDialog is
    // not reached.
    if (!road) return;
    const bool exported = IsGoogleNativeType(item.m_typeCode);
    const std::u16string address =
        kGoogleAddresses.Item(item.m_id) + (exported ? u"/export?mimeType=application/pdf" : u"?alt=media");
    if (!command.m_url.Parse(address.c_str())) return;
    command.m_folderTitle = folderTitle;
    command.m_folderLink = folderLink;
    command.m_armed = 1;
    command.m_localPath.clear();
    command.m_authHeader = BearerHeader(theApp.m_tokens.m_accessToken);
    command.m_fileName = exported ? item.m_title + u".pdf" : item.m_title;
    command.m_item = item;
    command.m_account = m_dialog.m_state.m_account;
    command.m_handOut = 1;
    command.m_handOutMode = m_dialog.m_handOutMode;
    command.m_openExternally = 0;
    command.Execute();
    // The command object outlives this call, so the hand-out settings are put back for whoever
    // uses it next.
    command.m_handOut = 0;
    command.m_handOutMode = 1;
    m_dialog.EndDialog(IDOK);
  }
};

}  // namespace

void UseCallerOpenStandIn(nf::host::UiDriver& user) {
  user.Do(kBrowseDialogId, [](HWND window) {
    auto* dialog = dynamic_cast<CNimbusfolioSiteBrowseDlg*>(CWnd::FromHandlePermanent(window));
    // The cast gives null for a window of another class, which then keeps what it has.
    if (dialog) dialog->m_strategy = std::make_shared<CallerOpenStandIn>(*dialog);
  });
}

}  // namespace nf::test
