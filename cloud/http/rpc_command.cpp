#include "cloud/http/rpc_command.h"

#include "cloud/http/body_builders.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/request_runner.h"
#include "core/host/host_call.h"

bool RunRpcRequest(CHttpRPCCommand& command, int32_t requestType, const std::u16string& headers,
                   std::u16string* answer) {
  PumpOneMessage();
  CRPCpkgBuilder builder(CallHost<HostByteStringNew>());
  command.BuildRequest(builder);
  CRPCpkgHeadHelperOneDrive helper(requestType, headers);
  CHttpRequestRunner& runner = GetHttpRequestRunner();
  if (!runner.Execute(&command, command.m_url, &helper, &builder)) {
    command.m_failed = 1;
    return false;
  }
  // A body that cannot be read leaves the answer empty; the command's reading of it then fails.
  if (answer && !runner.ReadResponseText(*answer)) answer->clear();
  return true;
}
