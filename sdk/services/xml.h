// Family 126: the host's XML documents. A document handle stands for its root element where an element
// is expected. Names, attribute values and texts are UTF-8.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostXmlNewDocument, 126, 0, HostXmlNode(const char* rootName));
NF_HOST_SERVICE(HostXmlSetAttribute, 126, 1, int32_t(HostXmlNode element, const char* name, const char* value));
// A new element of the document, not yet placed; AppendChild places it.
NF_HOST_SERVICE(HostXmlNewElement, 126, 2, HostXmlNode(HostXmlNode document, const char* name));
NF_HOST_SERVICE(HostXmlSetText, 126, 3, int32_t(HostXmlNode element, const char* text));
NF_HOST_SERVICE(HostXmlAppendChild, 126, 4, int32_t(HostXmlNode parent, HostXmlNode child));
// Releases a node handle, or a document with all its nodes. Does nothing for null.
NF_HOST_SERVICE(ReleaseXmlNode, 126, 5, void(HostXmlNode node));
// The document without an XML declaration.
NF_HOST_SERVICE(HostXmlSerialize, 126, 6, int32_t(HostXmlNode document, HostByteString out));
NF_HOST_SERVICE(HostXmlParse, 126, 7,
                HostXmlNode(const char* bytes, int32_t length, int32_t reserved1, int32_t reserved2));
// The first child element whose local name (without a namespace prefix) matches, or null.
NF_HOST_SERVICE(HostXmlFindChild, 126, 8, HostXmlNode(HostXmlNode element, const char* localName));
NF_HOST_SERVICE(HostXmlGetText, 126, 9, int32_t(HostXmlNode element, HostWideString out));

using HostXmlRelease = ReleaseXmlNode;
