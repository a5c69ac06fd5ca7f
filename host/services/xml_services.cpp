// Family 126: XML documents.
#include <cstring>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "sdk/services/xml.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }
XmlDocuments& Xml() { return Host().xml(); }

HostXmlNode NewDocument(const char* rootName) { return Xml().NewDocument(rootName); }
int32_t SetAttribute(HostXmlNode element, const char* name, const char* value) {
  // An empty pugi node tests false, which is how a handle without an element is noticed.
  pugi::xml_node node = Xml().Element(element);
  if (!node || !name) return 0;
  node.append_attribute(name) = value ? value : "";
  return 1;
}
HostXmlNode NewElement(HostXmlNode document, const char* name) { return Xml().NewElement(document, name); }
// The result is pugixml's own success flag. A null text is set as an empty one.
int32_t SetText(HostXmlNode element, const char* text) {
  pugi::xml_node node = Xml().Element(element);
  return node && node.text().set(text ? text : "") ? 1 : 0;
}
int32_t AppendChild(HostXmlNode parent, HostXmlNode child) { return Xml().AppendChild(parent, child) ? 1 : 0; }
void Release(HostXmlNode node) { Xml().Release(node); }
// The output handle is checked first, so no document is serialized without a place to put it. The
// bytes replace what the string held before.
int32_t Serialize(HostXmlNode document, HostByteString out) {
  HostByteStringRec* rec = Host().strings().Byte(out);
  if (!rec) return 0;
  rec->bytes = Xml().Serialize(document);
  return 1;
}
// A negative length is refused before the cast, which would turn it into a huge size. The last two
// arguments are ignored.
HostXmlNode Parse(const char* bytes, int32_t length, int32_t, int32_t) {
  return length < 0 ? nullptr : Xml().Parse(bytes, static_cast<size_t>(length));
}
// Looks at direct children only and returns the first match in document order, or null. Prefixes
// are dropped from the child's name but not from localName: "body" finds both "body" and "w:body",
// while "w:body" finds neither.
HostXmlNode FindChild(HostXmlNode element, const char* localName) {
  pugi::xml_node node = Xml().Element(element);
  if (!node || !localName) return nullptr;
  for (pugi::xml_node child : node.children()) {
    // Text, comments and other kinds of node are passed over.
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    const char* colon = std::strchr(name, ':');
    if (std::strcmp(colon ? colon + 1 : name, localName) == 0) return Xml().Wrap(element, child);
  }
  return nullptr;
}
int32_t GetText(HostXmlNode element, HostWideString out) {
  pugi::xml_node node = Xml().Element(element);
  HostWideStringRec* rec = Host().strings().Wide(out);
  if (!node || !rec) return 0;
  // pugixml gives an empty text, not null, for an element without text, so such an element still
  // returns 1.
  rec->text = Utf8ToUtf16(node.text().get());
  return 1;
}
}  // namespace

void ProvideXmlServices(ServiceRegistry& registry) {
  registry.Provide<HostXmlNewDocument>(&NewDocument);
  registry.Provide<HostXmlSetAttribute>(&SetAttribute);
  registry.Provide<HostXmlNewElement>(&NewElement);
  registry.Provide<HostXmlSetText>(&SetText);
  registry.Provide<HostXmlAppendChild>(&AppendChild);
  registry.Provide<ReleaseXmlNode>(&Release);
  registry.Provide<HostXmlSerialize>(&Serialize);
  registry.Provide<HostXmlParse>(&Parse);
  registry.Provide<HostXmlFindChild>(&FindChild);
  registry.Provide<HostXmlGetText>(&GetText);
}

}  // namespace nf::host
