// The host's frame windows, each with its File page and the documents it shows.
#pragma once

#include <vector>

#include "sdk/host_types.h"

struct HostFilePageRec {
  int frameIndex = 0;
  // How often a plug-in left the page (HostFilePageClose) to show its own window.
  int closes = 0;
};

struct HostFrameRec {
  int index = 0;
  HostFilePageRec filePage;
  // Open documents, in the order they were opened; the active one is shown.
  std::vector<HostDocumentRec*> documents;
  HostDocumentRec* activeDocument = nullptr;
};
