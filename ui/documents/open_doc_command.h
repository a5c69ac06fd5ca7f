// The open-document command: every road that brings a Drive file into the host fills this one
// process-wide command and runs it. It downloads the file into the account's temporary folder (unless a
// local file is given), then hands it out (to a caller of the pickers, or to the shell) or opens it in the
// host and tracks what it opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cloud/drive/drive_records.h"
#include "cloud/http/http_command.h"
#include "cloud/http/http_url.h"
#include "sdk/host_types.h"

class COpenGoogleDocCmd : public CBaseCommand, public CHttpErrorHandler {
 public:
  COpenGoogleDocCmd();
  ~COpenGoogleDocCmd() override;
  COpenGoogleDocCmd(const COpenGoogleDocCmd&) = delete;
  COpenGoogleDocCmd& operator=(const COpenGoogleDocCmd&) = delete;

  void Execute() override;
  // Nothing reports through the command: the download reports its own failures.
  void ShowError() override {}

  // Tracks a PDF or PPDF download (any other is deleted: the host has taken it in) and records the
  // recent folder and the recent file. Null: a file kept unopened until the host reports it open.
  void RegisterOpenedDocument(HostDocument document);
  void TrackHandedOutFile(const std::u16string& path);

  // The Drive file of the next run: the filler's item, which it keeps alive until Execute returns.
  void SetItem(const CDriveItem& item);
  // A new empty item of the command's own, which it keeps until the next fill.
  CDriveItem& TakeNewItem();
  const CDriveItem& Item() const;

  CHttpUrl m_url;
  std::u16string m_localPath;
  std::u16string m_fileName;
  std::u16string m_authHeader;
  std::u16string m_folderTitle;
  std::u16string m_folderLink;
  int32_t m_recentFolderFlag = 0;
  unsigned char m_armed = 1;
  unsigned char m_handOut = 0;
  int32_t m_handOutMode = 1;
  unsigned char m_openExternally = 0;
  unsigned char m_keepUnopened = 0;

 private:
  const CDriveItem* m_item = nullptr;
  std::unique_ptr<CDriveItem> m_ownItem;
};

// Hand-out mode that also tracks the file in CPlugInState::m_handedOutFiles.
constexpr int32_t kHandOutTracked = 4;

COpenGoogleDocCmd& GetOpenGoogleDocCmd();
