// The plug-in state object and the painter that tells whether the module can work in the host's interface.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "core/lifecycle/event_table.h"
#include "sdk/host_types.h"
#include "ui/documents/drive_doc_record.h"

class CUIPainter {
 public:
  virtual ~CUIPainter() = default;
  virtual void Prepare() {}
  virtual void Paint() = 0;
  virtual bool IsReady() { return false; }
};

class CRibbonUIPainter : public CUIPainter {
 public:
  void Prepare() override {}
  void Paint() override {}
  // Ready when the host hands out a File page for its active frame.
  bool IsReady() override;
};

class CPlugInState {
 public:
  CPlugInState();
  ~CPlugInState();
  CPlugInState(const CPlugInState&) = delete;
  CPlugInState& operator=(const CPlugInState&) = delete;

  // A ribbon painter when the host runs its ribbon interface, else none; true when the new one is ready.
  [[nodiscard]] bool CreatePainter();

  std::shared_ptr<CUIPainter> m_painter;
  std::unique_ptr<HostEventTableBuffer> m_appEventTable;
  std::unique_ptr<HostEventTableBuffer> m_messageFilterTable;
  std::unique_ptr<HostEventTableBuffer> m_docEventTable;
  bool m_highDpi = false;
  std::unique_ptr<HostEventTableBuffer> m_recentProviderTable;
  HostRegistration m_recentProviderHandle = nullptr;
  unsigned char m_pickerResult = 0;
  std::u16string m_callerFilePath;
  std::list<std::u16string> m_producedFiles;
  std::u16string m_pickerAccount;
  // Files handed out in mode 4, until the caller finishes them.
  DriveDocList m_handedOutFiles;
  unsigned char m_shellOpenAllowed = 0;
  bool m_initialized = false;
  std::u16string m_authCode;
  bool m_signInPending = false;
};

CPlugInState& GetPlugInState();
