// Opaque handle types of the host plug-in interface. Every handle is owned by the host and reached only
// through host services.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

#define NF_HOST_HANDLE(name) \
  struct name##Rec;          \
  using name = name##Rec*

NF_HOST_HANDLE(HostPluginId);
NF_HOST_HANDLE(HostHft);
NF_HOST_HANDLE(HostByteString);
NF_HOST_HANDLE(HostWideString);
NF_HOST_HANDLE(HostLang);
NF_HOST_HANDLE(HostFrame);
NF_HOST_HANDLE(HostFilePage);
NF_HOST_HANDLE(HostFilePageSection);
NF_HOST_HANDLE(HostDocument);
NF_HOST_HANDLE(HostPdfDocument);
NF_HOST_HANDLE(HostPdfDict);
NF_HOST_HANDLE(HostPdfFile);
NF_HOST_HANDLE(HostProgress);
NF_HOST_HANDLE(HostCursor);
NF_HOST_HANDLE(HostImage);
NF_HOST_HANDLE(HostXmlNode);
NF_HOST_HANDLE(HostControl);
NF_HOST_HANDLE(HostRegistration);

// A host service function as the manager hands it out, before it is cast to its signature.
using HostProc = void (*)();
