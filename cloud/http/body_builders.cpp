/*
 * Holds a host byte string as a request body, lends it out through GetBody, and destroys it with
 * the builder.
 */
#include "cloud/http/body_builders.h"

#include "core/host/host_call.h"

CHttpPkgBuilder::CHttpPkgBuilder(HostByteString body) : m_body(body) {}

CHttpPkgBuilder::~CHttpPkgBuilder() {
  if (m_body) CallHost<HostByteStringDestroy>(m_body);
}

HttpBody CHttpPkgBuilder::GetBody() { return HttpBody{m_body, nullptr}; }

uint64_t CHttpPkgBuilder::GetBodyLength() {
  return m_body ? static_cast<uint64_t>(CallHost<HostByteStringGetLength>(m_body)) : 0;
}
