/*
 * Supplies image indexes for the file list and remembers the shell icon of each suffix it could
 * resolve. Attach must run before GetIconIndex: it creates the image list and fills indexes 0 and
 * 1 in the order the fixed constants expect. Icons from SHGetFileInfoW belong to the caller, so
 * they are collected in m_ownedIcons and destroyed with the cache.
 */
#include "ui/browse/file_icon_cache.h"

#include "core/lifecycle/resource_module.h"
#include "platform/kernel/files.h"
#include "platform/shell/file_info.h"
#include "platform/win32/gdi.h"
#include "platform/win32/icon.h"
#include "res/image_ids.h"
#include "ui/browse/browse_texts.h"

namespace {
constexpr float kBaseDpi = 96.0f;
constexpr float kLargeIconScale = 1.5f;
constexpr int kSmallIconSize = 16;
constexpr int kImageGrowth = 8;
constexpr const char16_t* kSystemFolder = u"C:\\Windows";
}  // namespace

CFileIconCache::CFileIconCache() {
  HDC screen = GetWindowDC(nullptr);
  m_scale = static_cast<float>(GetDeviceCaps(screen, LOGPIXELSX)) / kBaseDpi;
  ReleaseDC(nullptr, screen);
  // At 144 dpi 1.5 / 1.5 reaches 1 and large icons are used; at 120 dpi 1.25 / 1.5 stays below.
  m_largeIcons = m_scale / kLargeIconScale >= 1.0f;
}

CFileIconCache::~CFileIconCache() {
  for (HICON icon : m_ownedIcons) DestroyIcon(icon);
}

UINT CFileIconCache::SizeFlag() const { return m_largeIcons ? SHGFI_LARGEICON : SHGFI_SMALLICON; }

void CFileIconCache::Attach(CListCtrl& list) {
  m_list = &list;
  const int size = static_cast<int>(m_scale * kSmallIconSize);
  m_images.Create(size, size, ILC_COLOR32, 0, kImageGrowth);
  list.SetImageList(&m_images, LVSIL_SMALL);

  HICON arrow = LoadIconW(ModuleInstanceHandle(), MAKEINTRESOURCEW(kParentFolderIconId));
  // Something has to take index 0, or the folder image would land there.
  if (!arrow || m_images.Add(arrow) < 0) m_images.Add(LoadIconW(nullptr, IDI_INFORMATION));

  SHFILEINFOW info{};
  if (SHGetFileInfoW(kSystemFolder, 0, &info, sizeof info, SHGFI_ICON | SizeFlag()) && info.hIcon) {
    m_ownedIcons.push_back(info.hIcon);
    m_images.Add(info.hIcon);
  } else {
    m_images.Add(LoadIconW(nullptr, IDI_INFORMATION));
  }
}

int CFileIconCache::GetIconIndex(const std::u16string& fileName) {
  const std::u16string key = IconKeyOf(fileName);
  if (auto it = m_indexBySuffix.find(key); it != m_indexBySuffix.end()) return it->second;
  SHFILEINFOW info{};
  // SHGFI_USEFILEATTRIBUTES makes the shell go by the name alone, so no such file needs to exist.
  if (!SHGetFileInfoW(key.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                      SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | SizeFlag()) ||
      !info.hIcon) {
    return kFolderImage;
  }
  // Recorded before Add, so the icon is destroyed even when Add fails.
  m_ownedIcons.push_back(info.hIcon);
  const int index = m_images.Add(info.hIcon);
  if (index < 0) return kFolderImage;
  m_indexBySuffix[key] = index;
  return index;
}
