/*
 * Hands out pugixml documents and elements as opaque handles. Documents and nodes live in two maps
 * but draw ids from one counter, so an id names one or the other and lookups can try both. Each
 * node entry remembers its document, which keeps moves inside one document and lets Release drop
 * all node handles along with it.
 */
#include "host/xml_documents.h"

#include <sstream>

namespace nf::host {

namespace {
uint64_t IdOf(HostXmlNode handle) { return reinterpret_cast<uint64_t>(handle); }
// The handle is a number dressed as a pointer; it must be looked up, never dereferenced.
HostXmlNode HandleOf(uint64_t id) { return reinterpret_cast<HostXmlNode>(id); }
}  // namespace

HostXmlNode XmlDocuments::NewDocument(const char* rootName) {
  auto doc = std::make_unique<Document>();
  doc->doc.append_child(rootName ? rootName : "root");
  uint64_t id = NextId();
  documents_[id] = std::move(doc);
  return HandleOf(id);
}

HostXmlNode XmlDocuments::Parse(const char* bytes, size_t length) {
  if (!bytes) return nullptr;
  auto doc = std::make_unique<Document>();
  // Input that parses but has no root element is refused too, so a parsed document starts out with
  // a root.
  if (!doc->doc.load_buffer(bytes, length) || !doc->doc.document_element()) return nullptr;
  uint64_t id = NextId();
  documents_[id] = std::move(doc);
  return HandleOf(id);
}

// Gives 0 for an unknown handle, which cannot clash with a real id because numbering starts at
// 0x9000.
uint64_t XmlDocuments::DocumentOf(HostXmlNode handle) const {
  uint64_t id = IdOf(handle);
  if (documents_.count(id)) return id;
  auto it = nodes_.find(id);
  return it == nodes_.end() ? 0 : it->second.document;
}

pugi::xml_node XmlDocuments::Element(HostXmlNode handle) {
  uint64_t id = IdOf(handle);
  if (auto d = documents_.find(id); d != documents_.end()) return d->second->doc.document_element();
  if (auto n = nodes_.find(id); n != nodes_.end()) return n->second.node;
  ++misuses_;
  return {};
}

// Each call makes a new handle, even for a node that already has one, and each is released
// separately.
HostXmlNode XmlDocuments::Wrap(HostXmlNode relatedTo, pugi::xml_node node) {
  if (!node) return nullptr;
  uint64_t document = DocumentOf(relatedTo);
  if (!document) return nullptr;
  uint64_t id = NextId();
  nodes_[id] = {document, node};
  return HandleOf(id);
}

HostXmlNode XmlDocuments::NewElement(HostXmlNode document, const char* name) {
  uint64_t docId = DocumentOf(document);
  auto d = documents_.find(docId);
  if (d == documents_.end() || !name) {
    ++misuses_;
    return nullptr;
  }
  Document& doc = *d->second;
  // Added after the root, so document_element(), which takes the first element, still finds the
  // root.
  if (!doc.scratch) doc.scratch = doc.doc.append_child("nf-unplaced");
  return Wrap(document, doc.scratch.append_child(name));
}

bool XmlDocuments::AppendChild(HostXmlNode parent, HostXmlNode child) {
  pugi::xml_node target = Element(parent);
  auto c = nodes_.find(IdOf(child));
  if (!target || c == nodes_.end() || c->second.document != DocumentOf(parent)) {
    ++misuses_;
    return false;
  }
  // Fails without counting a misuse when pugixml refuses the move, such as placing an element
  // inside itself.
  return static_cast<bool>(target.append_move(c->second.node));
}

void XmlDocuments::Release(HostXmlNode handle) {
  if (!handle) return;
  uint64_t id = IdOf(handle);
  if (documents_.erase(id)) {
    for (auto it = nodes_.begin(); it != nodes_.end();) {
      it = it->second.document == id ? nodes_.erase(it) : std::next(it);
    }
    return;
  }
  // Releasing a node handle forgets only the handle; the element stays in its document.
  if (!nodes_.erase(id)) ++misuses_;
}

std::string XmlDocuments::Serialize(HostXmlNode document) {
  // A node handle works here as well, and prints its whole document.
  auto d = documents_.find(DocumentOf(document));
  if (d == documents_.end()) {
    ++misuses_;
    return {};
  }
  std::ostringstream out;
  d->second->doc.document_element().print(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

}  // namespace nf::host
