// The small icons of the browse dialog's file list: the ".." arrow, the folder, and one shell icon per
// file-name suffix, fetched once and kept for the dialog's life.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"

class CFileIconCache {
 public:
  // Fixed images of the list.
  static constexpr int kParentImage = 0;
  static constexpr int kFolderImage = 1;

  // The scale is the screen's horizontal resolution / 96; large icons from 144 dpi on.
  CFileIconCache();
  ~CFileIconCache();
  CFileIconCache(const CFileIconCache&) = delete;
  CFileIconCache& operator=(const CFileIconCache&) = delete;

  // Makes the image list with the two fixed images and gives it to the list as its small images.
  void Attach(CListCtrl& list);
  // The image of a file name: the shell's icon of its suffix (from the first "."; "file" without one),
  // cached by exact suffix. The folder image when the shell has none; that is not cached.
  [[nodiscard]] int GetIconIndex(const std::u16string& fileName);

  CImageList m_images;
  CListCtrl* m_list = nullptr;
  bool m_largeIcons = false;
  float m_scale = 1.0f;
  std::map<std::u16string, int> m_indexBySuffix;
  std::vector<HICON> m_ownedIcons;

 private:
  UINT SizeFlag() const;
};
