// The open-document command: every road that brings a Drive file into the host fills this one
// process-wide command and runs it. It downloads the file into the account's temporary folder (unless a
// local file is given), then hands it out (to a caller of the pickers, or to the shell) or opens it in the
// host and tracks what it opened. A road takes the command's Road before it fills it and keeps it until
// the run is over.
#pragma once

#include <cstdint>
#include <string>

#include "cloud/drive/drive_records.h"
#include "cloud/http/http_command.h"
#include "cloud/http/http_url.h"
#include "sdk/host_types.h"

class COpenGoogleDocCmd : public CBaseCommand, public CHttpErrorHandler {
 public:
  // A road's hold on the command, from the start of its fill to the end of its run. While one road holds
  // it (its requests dispatch window messages, whose handlers may start other roads), no other road may
  // take it: such a road does nothing at all. Taking the command clears what belongs to one road only:
  // the acting account and the browse dialog's folder.
  class Road {
   public:
    explicit Road(COpenGoogleDocCmd& command);
    ~Road();
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;
    explicit operator bool() const { return m_command != nullptr; }

   private:
    COpenGoogleDocCmd* m_command;
  };

  COpenGoogleDocCmd();
  ~COpenGoogleDocCmd() override;
  COpenGoogleDocCmd(const COpenGoogleDocCmd&) = delete;
  COpenGoogleDocCmd& operator=(const COpenGoogleDocCmd&) = delete;

  // Refused, leaving everything as it is, while a run is under way; keep-unopened is cleared at the end
  // of every other run.
  void Execute() override;
  // Nothing reports through the command: the download reports its own failures.
  void ShowError() override {}

  // Tracks a PDF or PPDF download (any other is deleted: the host has taken it in) and records the
  // recent folder and the recent file. Null: a file kept unopened until the host reports it open.
  void RegisterOpenedDocument(HostDocument document);
  void TrackHandedOutFile(const std::u16string& path);
  // The account the file is opened with: the acting account, or the item owner's when there is none.
  [[nodiscard]] std::u16string ActingAccount() const;
  [[nodiscard]] bool IsBusy() const { return m_held || m_running; }

  CHttpUrl m_url;
  std::u16string m_localPath;
  std::u16string m_fileName;
  std::u16string m_authHeader;
  // The command's own copy of the Drive file, whatever becomes of the filler's.
  CDriveItem m_item;
  // The account the road acts for (the dialog's account, the command line's "UserID", the recent
  // entry's account); a file another owner shared with it is fetched, kept and remembered under it.
  std::u16string m_account;
  std::u16string m_folderTitle;
  std::u16string m_folderLink;
  int32_t m_recentFolderFlag = 0;
  unsigned char m_armed = 1;
  unsigned char m_handOut = 0;
  int32_t m_handOutMode = 1;
  unsigned char m_openExternally = 0;
  unsigned char m_keepUnopened = 0;

 private:
  void Run();
  void HandOut(const std::u16string& file);

  bool m_held = false;
  bool m_running = false;
};

// Hand-out mode that also tracks the file in CPlugInState::m_handedOutFiles.
constexpr int32_t kHandOutTracked = 4;

COpenGoogleDocCmd& GetOpenGoogleDocCmd();
