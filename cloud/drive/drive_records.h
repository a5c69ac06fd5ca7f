// What Google's OAuth 2.0 and Drive v2 endpoints answer, as the module keeps it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "platform/classlib/ole_date_time.h"

// One Drive file or folder as listed or read by identifier.
class CDriveItem {
 public:
  CDriveItem() = default;
  CDriveItem(const CDriveItem&) = default;
  CDriveItem& operator=(const CDriveItem&) = default;
  ~CDriveItem() = default;

  std::u16string m_selfLink;
  std::u16string m_id;
  std::u16string m_title;
  std::u16string m_parentId;
  bool m_deleted = false;
  std::u16string m_ownerEmail;
  std::u16string m_ownerName;
  bool m_isFolder = false;
  bool m_openable = false;
  bool m_isPdf = false;
  bool m_isPpdf = false;
  bool m_noParent = false;
  COleDateTime m_modified;
  // Bytes; 64-bit on the way in, so files past 2 GiB show their true size.
  double m_size = 0.0;
  int32_t m_typeCode = 0;
};

// Type codes of items.
constexpr int32_t kTypePdf = 13;
constexpr int32_t kTypeGoogleDocument = 16;
constexpr int32_t kTypeGoogleSpreadsheet = 17;
constexpr int32_t kTypeGooglePresentation = 18;
inline bool IsGoogleNativeType(int32_t code) {
  return code == kTypeGoogleDocument || code == kTypeGoogleSpreadsheet || code == kTypeGooglePresentation;
}

// The text fields of one Drive file resource.
class CDriveFileFields {
 public:
  CDriveFileFields() = default;
  void Assign(const CDriveFileFields& other) { *this = other; }

  std::u16string m_id;
  std::u16string m_title;
  std::u16string m_etag;
  std::u16string m_parentId;
  std::u16string m_selfLink;
  std::u16string m_alternateLink;
  std::u16string m_mimeType;
  std::u16string m_createdDate;
  std::u16string m_modifiedDate;
  std::u16string m_modifiedByMeDate;
  uint64_t m_fileSize = 0;
  std::u16string m_ownerEmail;
  std::u16string m_ownerName;
};

// One token answer.
class COAuthTokenSet {
 public:
  COAuthTokenSet() = default;
  std::u16string m_tokenType;
  std::u16string m_expiresIn;
  std::u16string m_accessToken;
  std::u16string m_refreshToken;
};

// Items of a folder listing, filed by their parent's identifier in the order they came.
using DriveFolderCache = std::map<std::u16string, std::list<CDriveItem>>;
