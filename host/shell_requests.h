// The host's shell: it records what a plug-in asks the shell to open and never runs anything.
#pragma once

#include <vector>

#include "platform/shell/shell.h"

namespace nf::host {

class ShellRequests : public nf::ShellHook {
 public:
  // Taken, as the shell takes a file it has an application for.
  static constexpr intptr_t kTaken = 42;

  intptr_t Execute(const nf::ShellRequest& request) override {
    requests_.push_back(request);
    return kTaken;
  }
  const std::vector<nf::ShellRequest>& requests() const { return requests_; }

 private:
  std::vector<nf::ShellRequest> requests_;
};

}  // namespace nf::host
