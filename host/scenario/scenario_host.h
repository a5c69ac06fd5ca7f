// What a scenario asks of the host's world of documents and frames: open a file as the user would, save,
// save as, close, activate, make a frame, and list the open documents. The reference host's documents
// provide it (host_documents_adapter.h); UnavailableDocuments, for tests of the runner alone, refuses them.
#pragma once

#include <string>
#include <vector>

#include "host/scenario/scenario.h"

namespace nf::host::scenario {

// Empty when the operation was done, else why not.
using Refusal = std::string;

struct OpenDocumentView {
  std::string path;
  std::string title;
  int frame = 0;
  bool active = false;
  bool modified = false;
};

class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  // document: a path or title of an open document; empty: the active one.
  [[nodiscard]] virtual Refusal OpenFile(const std::string& path) = 0;
  [[nodiscard]] virtual Refusal Save(const std::string& document) = 0;
  [[nodiscard]] virtual Refusal SaveAs(const std::string& document, const std::string& path) = 0;
  [[nodiscard]] virtual Refusal Close(const std::string& document) = 0;
  [[nodiscard]] virtual Refusal Activate(const std::string& document) = 0;
  [[nodiscard]] virtual Refusal MakeFrame() = 0;
  // The user changes the document: its bytes become content, and it is modified.
  [[nodiscard]] virtual Refusal Change(const std::string& document, const std::string& content) = 0;
  // The host's next save fails after will-save and can-save were raised.
  [[nodiscard]] virtual Refusal FailNextSave() = 0;
  // What the user does the next time the host's message loop runs (during a plug-in's request): close a
  // document, or open a file.
  [[nodiscard]] virtual Refusal CloseWhileBusy(const std::string& document) = 0;
  [[nodiscard]] virtual Refusal OpenWhileBusy(const std::string& path) = 0;
  // The open documents, or a refusal when the host keeps none.
  [[nodiscard]] virtual Refusal ListDocuments(std::vector<OpenDocumentView>& documents) = 0;
  // The open document's security says what the step gives (host/document_security.h).
  [[nodiscard]] virtual Refusal SetSecurity(const DocumentSecurityStep&) {
    return "document security is not available in this host";
  }
  // What happened to documents since the last call, one line each ("opened PATH", "saved PATH",
  // "closed PATH"), for the transcript.
  [[nodiscard]] virtual std::vector<std::string> TakeDocumentEvents() = 0;
};

class UnavailableDocuments : public ScenarioHost {
 public:
  static constexpr const char* kReason = "documents and frames are not available in this host yet";
  Refusal OpenFile(const std::string&) override { return kReason; }
  Refusal Save(const std::string&) override { return kReason; }
  Refusal SaveAs(const std::string&, const std::string&) override { return kReason; }
  Refusal Close(const std::string&) override { return kReason; }
  Refusal Activate(const std::string&) override { return kReason; }
  Refusal MakeFrame() override { return kReason; }
  Refusal Change(const std::string&, const std::string&) override { return kReason; }
  Refusal FailNextSave() override { return kReason; }
  Refusal CloseWhileBusy(const std::string&) override { return kReason; }
  Refusal OpenWhileBusy(const std::string&) override { return kReason; }
  Refusal ListDocuments(std::vector<OpenDocumentView>&) override { return kReason; }
  std::vector<std::string> TakeDocumentEvents() override { return {}; }
};

}  // namespace nf::host::scenario
