/*
 * Gives RPC commands no body by default and releases a SOAP command's XML response.
 */
#include "cloud/http/http_command.h"

#include "core/host/host_call.h"

bool CHttpRPCCommand::BuildRequest(CRPCpkgBuilder&) { return false; }

CHttpSOAPCommand::~CHttpSOAPCommand() {
  if (m_response) CallHost<HostXmlRelease>(m_response);
}
