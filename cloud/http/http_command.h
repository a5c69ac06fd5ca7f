// Commands: one server operation each, run through the request runner. A command is also the error
// handler that shows its own failure.
#pragma once

#include "cloud/http/error_handler.h"
#include "sdk/host_types.h"

class CHttpUrl;
class CRPCpkgBuilder;
class CSOAPpkgBuilder;

class CBaseCommand {
 public:
  virtual ~CBaseCommand() = default;
  virtual void Execute() = 0;
};

class CHttpCommand : public CBaseCommand, public CHttpErrorHandler {
 public:
  CHttpCommand() = default;
  explicit CHttpCommand(CHttpUrl* url) : m_url(url) {}
  ~CHttpCommand() override = default;
  virtual bool ResponseIsXml() { return false; }
  virtual bool ReservedFlag() { return false; }
  // Either byte set means the command failed.
  bool Failed() const { return m_failed || m_failedToo; }

  CHttpUrl* m_url = nullptr;
  unsigned char m_failed = 0;
  unsigned char m_failedToo = 0;
  unsigned char m_allowAuth = 1;
};

class CHttpRPCCommand : public CHttpCommand {
 public:
  using CHttpCommand::CHttpCommand;
  // Fills the request body; false when the command has no body of its own.
  virtual bool BuildRequest(CRPCpkgBuilder& builder);
};

class CHttpSOAPCommand : public CHttpCommand {
 public:
  using CHttpCommand::CHttpCommand;
  ~CHttpSOAPCommand() override;
  bool ResponseIsXml() override { return true; }
  virtual bool BuildRequest(CSOAPpkgBuilder& builder) = 0;

  HostXmlNode m_response = nullptr;
};
