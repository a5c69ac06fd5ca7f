// The host's XML documents on pugixml. Handles are never reused; releasing a document releases every
// node handle into it.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "sdk/host_types.h"

namespace nf::host {

class XmlDocuments {
 public:
  HostXmlNode NewDocument(const char* rootName);
  HostXmlNode Parse(const char* bytes, size_t length);
  // An element handle: the root for a document handle. Null (counted) for an unknown handle.
  pugi::xml_node Element(HostXmlNode handle);
  HostXmlNode NewElement(HostXmlNode document, const char* name);
  bool AppendChild(HostXmlNode parent, HostXmlNode child);
  HostXmlNode Wrap(HostXmlNode relatedTo, pugi::xml_node node);
  void Release(HostXmlNode handle);
  std::string Serialize(HostXmlNode document);

  size_t LiveDocuments() const { return documents_.size(); }
  size_t LiveNodes() const { return nodes_.size(); }
  int Misuses() const { return misuses_; }

 private:
  struct Document {
    pugi::xml_document doc;
    // Elements made but not yet placed live under a second top-level element, so placing them is a
    // move inside one document and every handle stays valid. Serialising prints the root only.
    pugi::xml_node scratch;
  };
  struct Node {
    uint64_t document;
    pugi::xml_node node;
  };
  uint64_t NextId() { return next_++; }
  uint64_t DocumentOf(HostXmlNode handle) const;

  std::map<uint64_t, std::unique_ptr<Document>> documents_;
  std::map<uint64_t, Node> nodes_;
  uint64_t next_ = 0x9000;
  int misuses_ = 0;
};

}  // namespace nf::host
