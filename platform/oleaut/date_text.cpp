// Date values as text, and the length-prefixed strings that carry them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/utf.h"
#include "platform/com/com.h"
#include "platform/oleaut/date_math.h"
#include "platform/oleaut/oleauto.h"

namespace {

using nf::oleaut::Compose;
using nf::oleaut::ValidFields;

// One piece of the input; a separator's text is a single character.
struct Token {
  enum Kind { kNumber, kWord, kSeparator } kind;
  std::string text;
};

// Tokens hold only ASCII, so the wide text is read as it is.
std::string Narrow(std::u16string_view ascii) {
  std::string text(ascii.size(), '\0');
  for (size_t i = 0; i < ascii.size(); ++i) text[i] = static_cast<char>(ascii[i]);
  return text;
}

// Numbers, words and the separators between them; blanks and commas only divide tokens.
bool Tokenize(std::u16string_view in, std::vector<Token>& out) {
  // "1/15/2024 10:30AM" gives nine tokens, the same as with a blank before AM, because a change of
  // character class also ends a token. Tokens found before a refused character stay in out.
  size_t i = 0;
  while (i < in.size()) {
    const char16_t c = in[i];
    if (c == ' ' || c == ',' || c == '\t') {
      ++i;
    } else if (c >= '0' && c <= '9') {
      size_t j = i;
      while (j < in.size() && in[j] >= '0' && in[j] <= '9') ++j;
      out.push_back({Token::kNumber, Narrow(in.substr(i, j - i))});
      i = j;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      size_t j = i;
      while (j < in.size() && ((in[j] >= 'A' && in[j] <= 'Z') || (in[j] >= 'a' && in[j] <= 'z'))) ++j;
      out.push_back({Token::kWord, Narrow(in.substr(i, j - i))});
      i = j;
    } else if (c == '-' || c == '/' || c == ':') {
      out.push_back({Token::kSeparator, std::string(1, static_cast<char>(c))});
      ++i;
    } else {
      return false;  // '.', '+', 'T' glued to digits, anything not ASCII and anything else
    }
  }
  return true;
}

// The month number 1 to 12, or 0 for an unknown word. Case is ignored and only the full name or
// exactly three letters match: "Nov" gives 11, "Sept" gives 0.
int MonthOfName(const std::string& word) {
  static const char* kNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                 "july",    "august",   "september", "october", "november", "december"};
  std::string lower = word;
  for (auto& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (int m = 0; m < 12; ++m) {
    const std::string name = kNames[m];
    if (lower == name || (lower.size() == 3 && name.compare(0, 3, lower) == 0)) return m + 1;
  }
  return 0;
}

// Reads the tokens from left to right with one cursor, i_. Number and Separator move it only when
// they match, so an optional part can be tried without stepping back. Only the form is checked
// here, apart from month names and the 12-hour clock; ranges are left to ValidFields. Outputs may
// be partly filled when Parse fails.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  bool Parse(int* y, int* mo, int* d, int* h, int* mi, int* s) {
    *h = *mi = *s = 0;
    // A colon as second token can only be a time, since no date form has one there.
    if (t_.size() >= 2 && t_[1].kind == Token::kSeparator && t_[1].text[0] == ':') {
      // A time alone is a time on the epoch's day.
      *y = 1899;
      *mo = 12;
      *d = 30;
      return Time(h, mi, s) && AtEnd();
    }
    if (!Date(y, mo, d)) return false;
    // A date without a time keeps the zeros set above, which is midnight.
    if (AtEnd()) return true;
    return Time(h, mi, s) && AtEnd();
  }

 private:
  bool AtEnd() const { return i_ == t_.size(); }
  bool Number(int* out, size_t maxDigits) {
    // The digit limit also keeps atoi within the range of int.
    if (AtEnd() || t_[i_].kind != Token::kNumber || t_[i_].text.size() > maxDigits) return false;
    *out = std::atoi(t_[i_++].text.c_str());
    return true;
  }
  bool Separator(char c) {
    if (AtEnd() || t_[i_].kind != Token::kSeparator || t_[i_].text[0] != c) return false;
    ++i_;
    return true;
  }
  bool Date(int* y, int* mo, int* d) {
    if (AtEnd()) return false;
    // The first tokens choose the form: four digits mean year first, a word in second place means
    // day and month name, and anything else is read as month/day/year.
    if (t_[i_].kind == Token::kNumber && t_[i_].text.size() == 4) {  // 2024-01-15
      return Number(y, 4) && Separator('-') && Number(mo, 2) && Separator('-') && Number(d, 2);
    }
    if (i_ + 1 < t_.size() && t_[i_ + 1].kind == Token::kWord) {  // 15 Nov 1994
      if (!Number(d, 2)) return false;
      *mo = MonthOfName(t_[i_++].text);
      return *mo != 0 && Number(y, 4);
    }
    // The year may have fewer than four digits here, but no century is added: "1/15/24" gives year
    // 24, which ValidFields then refuses.
    return Number(mo, 2) && Separator('/') && Number(d, 2) && Separator('/') && Number(y, 4);  // 1/15/2024
  }
  bool Time(int* h, int* mi, int* s) {
    if (!Number(h, 2) || !Separator(':') || !Number(mi, 2)) return false;
    // Seconds are optional, but once a second colon is there a number must follow it.
    if (Separator(':') && !Number(s, 2)) return false;
    if (!AtEnd() && t_[i_].kind == Token::kWord) {
      std::string w = t_[i_++].text;
      for (auto& c : w) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      // With AM or PM the hour must be 1 to 12, so "13:00 PM" fails. The remainder below turns 12
      // AM into 0 and 12 PM into 12, while 1 PM becomes 13.
      if ((w != "AM" && w != "PM") || *h < 1 || *h > 12) return false;
      *h = (*h % 12) + (w == "PM" ? 12 : 0);
    }
    return true;
  }

  std::vector<Token> t_;
  size_t i_ = 0;
};

}  // namespace

// One block holds the byte length, the characters and a terminator, and the result points at the
// characters, past the prefix. Null text gives a string of zeros. Characters are copied by count,
// so zeros inside the text are kept.
BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
  auto* block = static_cast<char*>(std::malloc(sizeof(UINT) + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  // The prefix counts bytes without the terminator: "AM" stores 4.
  const UINT bytes = length * static_cast<UINT>(sizeof(OLECHAR));
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(UINT));
  for (UINT i = 0; i < length; ++i) chars[i] = text ? text[i] : 0;
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(LPCOLESTR text) {
  return text ? SysAllocStringLen(text, static_cast<UINT>(NfWideLength(text))) : nullptr;
}

// The heap block starts at the prefix, so the pointer is moved back before it is freed. Only
// strings made by the two calls above may be passed.
void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<char*>(text) - sizeof(UINT));
}

// Reads the prefix and does not search for a terminator, so embedded zeros count towards the
// length.
UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  UINT bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(UINT), sizeof bytes);
  return bytes / static_cast<UINT>(sizeof(OLECHAR));
}

// Three stages, each able to refuse the text: tokens, form, then field ranges. The out value is
// written only when all succeed.
HRESULT VarDateFromStr(LPCOLESTR text, LCID, ULONG, DATE* out) {
  if (!text || !out) return E_INVALIDARG;
  // A date and time is about a dozen tokens; room for them up front spares the regrowing.
  constexpr size_t kUsualTokens = 16;
  std::vector<Token> tokens;
  tokens.reserve(kUsualTokens);
  if (!Tokenize(std::u16string_view(text), tokens) || tokens.empty()) return DISP_E_TYPEMISMATCH;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!Parser(std::move(tokens)).Parse(&y, &mo, &d, &h, &mi, &s)) return DISP_E_TYPEMISMATCH;
  // The parser accepts "2/30/2024" by its form; this check refuses it, as Compose would otherwise
  // turn it into a day in March.
  if (!ValidFields(y, mo, d, h, mi, s)) return DISP_E_TYPEMISMATCH;
  *out = Compose(y, mo, d, h, mi, s);
  return S_OK;
}

// The caller owns the string and frees it with SysFreeString. 1.5 becomes "12/31/1899 12:00:00
// PM".
HRESULT VarBstrFromDate(DATE date, LCID, ULONG, BSTR* out) {
  if (!out) return E_INVALIDARG;
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(date, &st)) return DISP_E_OVERFLOW;
  char buffer[64];
  std::string text;
  // Day 0 stands for a time without a date.
  const bool hasDate = !(st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30);
  const bool hasTime = st.wHour || st.wMinute || st.wSecond;
  if (hasDate) {
    std::snprintf(buffer, sizeof buffer, "%u/%u/%u", st.wMonth, st.wDay, st.wYear);
    text = buffer;
  }
  // Without a date the time is written even at midnight, so 0.0 gives "12:00:00 AM" and not an
  // empty text.
  if (hasTime || !hasDate) {
    // Hours 0 and 12 both show as 12; AM or PM tells them apart.
    const unsigned hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    std::snprintf(buffer, sizeof buffer, "%u:%02u:%02u %s", hour12, st.wMinute, st.wSecond, st.wHour < 12 ? "AM" : "PM");
    text += (text.empty() ? "" : " ") + std::string(buffer);
  }
  const std::u16string wide = nf::Utf8ToUtf16(text);
  *out = SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}
