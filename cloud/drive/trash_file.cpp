/*
 * Moves a file to the trash with a small JSON update sent by PUT: TrashCreatedFile builds the
 * item's address and the command, Execute sends the headers, and BuildRequest supplies the body.
 */
#include "cloud/drive/trash_file.h"

#include "cloud/drive/drive_api.h"
#include "cloud/http/body_builders.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/rpc_command.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"

namespace {
// A metadata update that sets only the trashed label.
constexpr const char* kTrashedBody = R"({"labels":{"trashed":true}})";
}  // namespace

bool CGoogleDocsTrashFileCmd::BuildRequest(CRPCpkgBuilder& builder) {
  CallHost<HostByteStringSetChars>(builder.body(), kTrashedBody);
  return true;
}

void CGoogleDocsTrashFileCmd::Execute() {
  if (RefuseUnlessDriveApi(*this)) return;
  const std::u16string headers = BearerHeader(m_accessToken) + u"\r\nContent-Type: application/json; charset=UTF-8";
  // Takes the text of the reply, which nothing reads afterwards.
  std::u16string answer;
  (void)RunRpcRequest(*this, kRequestPutWithQuery, headers, &answer);
}

void TrashCreatedFile(const std::u16string& fileId, const std::u16string& accessToken) {
  // Without an id there is no item to address, so no request is made.
  if (fileId.empty()) return;
  CHttpUrl url(kGoogleAddresses.Item(fileId).c_str());
  CGoogleDocsTrashFileCmd trash(&url, accessToken);
  trash.Execute();
}
