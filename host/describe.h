// A text description of what the module told and registered with the host.
#pragma once

#include <string>

namespace nf::host {

class ReferenceHost;

std::string DescribePlugin(const ReferenceHost& host);

}  // namespace nf::host
