// The scenario's document steps on the reference host's documents and frames: a document is named by its
// path or its title (the file name), and empty names the active one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/documents.h"
#include "host/scenario/scenario_host.h"

namespace nf::host::scenario {

class HostDocumentsAdapter : public ScenarioHost {
 public:
  // documents: the host's documents of the run (the host is made when the run prepares).
  explicit HostDocumentsAdapter(std::function<HostDocuments&()> documents) : documents_(std::move(documents)) {}

  Refusal OpenFile(const std::string& path) override;
  Refusal Save(const std::string& document) override;
  Refusal SaveAs(const std::string& document, const std::string& path) override;
  Refusal Close(const std::string& document) override;
  Refusal Activate(const std::string& document) override;
  Refusal MakeFrame() override;
  Refusal Change(const std::string& document, const std::string& content) override;
  Refusal FailNextSave() override;
  Refusal CloseWhileBusy(const std::string& document) override;
  Refusal OpenWhileBusy(const std::string& path) override;
  Refusal SetSecurity(const DocumentSecurityStep& step) override;
  Refusal ListDocuments(std::vector<OpenDocumentView>& documents) override;
  std::vector<std::string> TakeDocumentEvents() override;

 private:
  // The open document so named, or a refusal in refusal.
  HostDocument Find(const std::string& name, Refusal& refusal);

  std::function<HostDocuments&()> documents_;
  size_t eventsSeen_ = 0;
};

}  // namespace nf::host::scenario
