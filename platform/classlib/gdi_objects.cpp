/*
 * Ties GDI handles to C++ objects that free them. The create methods pass new handles through
 * Attach, and the destructors delete what is still held unless m_temporary is set. FromHandle and
 * the typed SelectObject calls return borrowed wrappers from a cache that lasts as long as the
 * process. The window DCs get their handle in the constructor and detach it in the destructor,
 * because it must be given back to the window rather than deleted.
 */
#include "platform/classlib/gdi_objects.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/classlib/wnd.h"

namespace {
// A wrapper for a handle the caller does not own: it never deletes the handle.
template <class Base>
class Borrowed : public Base {
 public:
  // Marks the wrapper temporary, which makes the base destructor leave the handle alone. The base
  // is a template parameter, so its members need this-> to be found.
  void Borrow(HGDIOBJ handle) {
    this->m_temporary = true;
    this->m_hObject = handle;
  }
};

class BorrowedDc : public CDC {
 public:
  void Borrow(HDC dc) {
    m_temporary = true;
    m_hDC = dc;
  }
};

// Wrappers are kept for the process, as the library hands them out freely.
template <class Wrapper, class Handle>
Wrapper* WrapperFor(Handle handle) {
  // There is one map for each pair of wrapper and handle type. It is allocated and never
  // destroyed, so wrappers stay valid even while other statics are torn down at exit.
  static auto& map = *new std::map<Handle, std::unique_ptr<Wrapper>>;
  if (!handle) return nullptr;
  // A repeated handle value finds its existing slot, so callers get the same pointer each time and
  // must not delete it.
  auto& slot = map[handle];
  if (!slot) {
    slot = std::make_unique<Wrapper>();
    // CDC keeps an HDC in its own field, while the other wrappers store the general HGDIOBJ and
    // need the cast.
    if constexpr (std::is_same_v<Wrapper, BorrowedDc>) {
      slot->Borrow(handle);
    } else {
      slot->Borrow(reinterpret_cast<HGDIOBJ>(handle));
    }
  }
  return slot.get();
}
}  // namespace

CGdiObject::~CGdiObject() {
  if (!m_temporary) DeleteObject();
}

// Takes ownership only when the object is empty. Refusing null turns a failed GDI creation into
// FALSE for the create methods that end here.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject || !object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach clears the field before the handle is deleted, so the destructor cannot delete it a
  // second time.
  return ::DeleteObject(Detach());
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return Attach(AsGdiObject(::CreateFontIndirectW(font))); }

BOOL CFont::CreatePointFont(int pointTenths, LPCWSTR faceName, CDC*) {
  LOGFONT font{};
  // There are 720 tenths of a point to an inch, and adding 360 rounds to the nearest pixel. At 96
  // DPI, 110 tenths give (10560 + 360) / 720 = 15. The negative sign asks for character height,
  // not cell height.
  font.lfHeight = -((pointTenths * nf::GetScreenDpi() + 360) / 720);
  font.lfWeight = FW_NORMAL;
  // Stops one short of LF_FACESIZE so that the zeroed structure keeps its terminator. A null name
  // leaves the face empty.
  for (int i = 0; faceName && faceName[i] && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = faceName[i];
  return CreateFontIndirect(&font);
}

int CFont::GetLogFont(LOGFONT* out) const { return ::GetObjectW(m_hObject, sizeof(LOGFONT), out); }
CFont* CFont::FromHandle(HFONT font) { return WrapperFor<Borrowed<CFont>>(font); }

BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(AsGdiObject(::CreateSolidBrush(colour))); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return WrapperFor<Borrowed<CBrush>>(brush); }

BOOL CPen::CreatePen(int style, int width, COLORREF colour) { return Attach(AsGdiObject(::CreatePen(style, width, colour))); }
CPen* CPen::FromHandle(HPEN pen) { return WrapperFor<Borrowed<CPen>>(pen); }

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(AsGdiObject(::CreateBitmap(width, height, planes, bitsPerPixel, bits)));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(AsGdiObject(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height)));
}
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return WrapperFor<Borrowed<CBitmap>>(bitmap); }

CDC::~CDC() {
  // The window DC classes have already detached when this runs, so only DCs to be deleted arrive
  // here with a handle.
  if (!m_temporary && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC dc) { return WrapperFor<BorrowedDc>(dc); }

BOOL CDC::Attach(HDC dc) {
  if (m_hDC || !dc) return FALSE;
  m_hDC = dc;
  return TRUE;
}

HDC CDC::Detach() { return std::exchange(m_hDC, nullptr); }

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// Returns the previously selected font as a borrowed wrapper. Keep it and select it back before
// the new font is destroyed, since GDI objects should not be deleted while selected.
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle(reinterpret_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
// As with fonts, the previous bitmap comes back borrowed; a null argument passes a null handle on.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

// Uses a brush made for this call alone, so the brush selected in the DC stays as it was.
void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}

CSize CDC::GetTextExtent(LPCWSTR text, int length) const {
  // Starts at zero, so a measurement that writes nothing yields an empty size.
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(m_hDC, text, length, &size);
  return CSize(size);
}

// Keeps the window handle rather than the CWnd pointer, so the release does not depend on the
// wrapper still existing.
CClientDC::CClientDC(CWnd* window) : m_window(window ? window->m_hWnd : nullptr) { Attach(::GetDC(m_window)); }
// Detach hands over the DC and leaves m_hDC null, which stops the base destructor from calling
// DeleteDC on it.
CClientDC::~CClientDC() { ::ReleaseDC(m_window, Detach()); }

CWindowDC::CWindowDC(CWnd* window) : m_window(window ? window->m_hWnd : nullptr) { Attach(::GetWindowDC(m_window)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_window, Detach()); }

// BeginPaint fills m_ps, which must stay unchanged until EndPaint receives it in the destructor.
CPaintDC::CPaintDC(CWnd* window) : m_window(window ? window->m_hWnd : nullptr) { Attach(::BeginPaint(m_window, &m_ps)); }
CPaintDC::~CPaintDC() {
  // The returned handle is dropped because EndPaint finds the DC in m_ps; the call is needed to
  // empty m_hDC.
  Detach();
  ::EndPaint(m_window, &m_ps);
}
