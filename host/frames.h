// The host's frame windows, each with its File page and the documents it shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sdk/host_types.h"
#include "sdk/services/places.h"

// A place a plug-in added to a section: the host lists it and, when the user selects it, asks the
// plug-in for its page.
struct HostPlaceRec {
  std::string key;  // the host's 8-bit form
  HostPlacePageCreator create = nullptr;
  HostPlacePageDestroyer destroy = nullptr;
  void* context = nullptr;
  std::u16string title;
  std::u16string iconName;
  int32_t last = 0;
  int32_t attr15 = 0;
};

struct HostFilePageRec;

struct HostFilePageSectionRec {
  std::string name;
  std::vector<HostPlaceRec> places;  // in the order added
  int refreshes = 0;
  HostFilePageRec* page = nullptr;
};

struct HostFilePageRec {
  static constexpr const char* kSectionNames[] = {"File_Main_FilePageOpen", "File_Main_FilePageSaveAs"};

  HostFilePageRec() {
    for (size_t i = 0; i < sections.size(); ++i) {
      sections[i].name = kSectionNames[i];
      sections[i].page = this;
    }
  }
  HostFilePageRec(const HostFilePageRec&) = delete;
  HostFilePageRec& operator=(const HostFilePageRec&) = delete;

  int frameIndex = 0;
  // How often a plug-in left the page (HostFilePageClose) to show its own window.
  int closes = 0;
  std::array<HostFilePageSectionRec, 2> sections;
  // The File page's own window, made when a place is first shown; the shown place's page is its child.
  HWND window = nullptr;
  // The selected place: its section and key, and the page window its plug-in gave (null when it gave none).
  int shownSection = -1;
  std::string shownKey;
  HWND shownPage = nullptr;
};

struct HostFrameRec {
  int index = 0;
  HostFilePageRec filePage;
  // Open documents, in the order they were opened; the active one is shown.
  std::vector<HostDocumentRec*> documents;
  HostDocumentRec* activeDocument = nullptr;
};
