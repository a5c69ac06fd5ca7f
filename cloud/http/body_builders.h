// Body builders: what a request sends. A builder gives a byte string, or a stream it reads in chunks.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/host_types.h"

// A readable body source of known length.
class CHttpBodyStream {
 public:
  virtual ~CHttpBodyStream() = default;
  // Bytes read into the buffer; fewer than asked only at the end (or on a failure).
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  virtual uint64_t Length() = 0;
};

// The body as the runner sees it: a byte string, or a stream when the builder streams.
struct HttpBody {
  HostByteString bytes = nullptr;
  CHttpBodyStream* stream = nullptr;
  bool empty() const { return !bytes && !stream; }
};

class CHttpPkgBuilder {
 public:
  // Takes over the body string; the builder destroys it.
  explicit CHttpPkgBuilder(HostByteString body);
  virtual ~CHttpPkgBuilder();
  CHttpPkgBuilder(const CHttpPkgBuilder&) = delete;
  CHttpPkgBuilder& operator=(const CHttpPkgBuilder&) = delete;

  virtual std::u16string GetHeaders() { return u""; }
  virtual bool IsStream() { return false; }
  virtual HttpBody GetBody();
  virtual uint64_t GetBodyLength();

  HostByteString body() const { return m_body; }

 protected:
  HostByteString m_body;
};

class CRPCpkgBuilder : public CHttpPkgBuilder {
 public:
  using CHttpPkgBuilder::CHttpPkgBuilder;
  std::u16string GetHeaders() override { return u""; }
};
