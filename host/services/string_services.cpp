// Families 17 and 18: string handles. The host's 8-bit form of text is UTF-8.
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "sdk/services/strings.h"

namespace nf::host {
namespace {
StringHandles& Strings() { return ReferenceHost::Current().strings(); }

// An output variable's record: an existing handle is refilled, a null one gets a new handle. Null when
// there is no variable, or its handle is not live (counted as misuse).
HostByteStringRec* ByteOut(HostByteString* out) {
  if (!out) return nullptr;
  if (!*out) *out = Strings().NewByte();
  return Strings().Byte(*out);
}
HostWideStringRec* WideOut(HostWideString* out) {
  if (!out) return nullptr;
  if (!*out) *out = Strings().NewWide();
  return Strings().Wide(*out);
}

// Conversions write into the target's own storage, so a refilled handle costs no allocation. A source
// that is not live gives an empty text.
void FillUtf8(HostWideStringRec* source, HostByteStringRec* target) {
  if (!target) return;
  if (source) {
    Utf16ToUtf8(source->text, target->bytes);
  } else {
    target->bytes.clear();
  }
}
void FillWide(HostByteStringRec* source, HostWideStringRec* target) {
  if (!target) return;
  if (source) {
    Utf8ToUtf16(source->bytes, target->text);
  } else {
    target->text.clear();
  }
}

// The length of a wide text up to its terminator. Four units a round: the library's loop takes one,
// and a listing page's text is a million units. Nothing past the terminator is read.
size_t WideLength(const char16_t* chars) {
  // The four tests must stay in this order, since each unit may be read only once the one before
  // it is known not to be the terminator. For "abcde" the first round finds no end, p moves to
  // 'e', and p[1] is the terminator: 4 + 1 = 5.
  const char16_t* p = chars;
  for (;; p += 4) {
    if (!p[0]) return static_cast<size_t>(p - chars);
    if (!p[1]) return static_cast<size_t>(p - chars) + 1;
    if (!p[2]) return static_cast<size_t>(p - chars) + 2;
    if (!p[3]) return static_cast<size_t>(p - chars) + 3;
  }
}
// The view borrows the caller's memory, so it may be used only while the call lasts. Null gives an
// empty view.
std::u16string_view WideChars(const char16_t* chars) {
  return chars ? std::u16string_view(chars, WideLength(chars)) : std::u16string_view();
}

HostByteString ByteNew() { return Strings().NewByte(); }

// A negative length means that the text runs up to its terminator. Otherwise exactly that many
// bytes are taken, zero bytes included, so the caller must own at least that many. Null chars
// still give a new, empty handle.
HostByteString ByteNewFromChars(const char* chars, int32_t length) {
  HostByteString handle = Strings().NewByte();
  if (chars) {
    std::string& bytes = Strings().Byte(handle)->bytes;
    if (length < 0) {
      bytes.assign(chars);
    } else {
      bytes.assign(chars, static_cast<size_t>(length));
    }
  }
  return handle;
}

// The count is never read as "up to the terminator" here: zero or a negative count gives an empty
// string, unlike in ByteNewFromChars.
HostByteString ByteNewFromBuffer(const void* bytes, int32_t count) {
  HostByteString handle = Strings().NewByte();
  if (bytes && count > 0) {
    Strings().Byte(handle)->bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(count));
  }
  return handle;
}

// A source that is not live still leaves the caller with a usable, empty string, because FillUtf8
// clears the target. WideToUtf8 keeps its target unchanged in that case.
void ByteFromWide(HostWideString text, HostByteString* out) {
  HostWideStringRec* source = Strings().Wide(text);
  FillUtf8(source, ByteOut(out));
}

void ByteDestroy(HostByteString handle) { Strings().DestroyByte(handle); }

int32_t ByteCompare(HostByteString a, HostByteString b) {
  HostByteStringRec* x = Strings().Byte(a);
  HostByteStringRec* y = Strings().Byte(b);
  // A handle that is not live sorts before a live one, even an empty one, and two that are not
  // live are equal: x == y holds here only when both are null.
  if (!x || !y) return x == y ? 0 : (x ? 1 : -1);
  int c = x->bytes.compare(y->bytes);
  // compare may return any positive or negative number, so the result is cut down to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The pointer leads into the record's own storage and holds only until that string is changed or
// destroyed. A handle that is not live gives a static empty text, so the result is never null.
const char* ByteGetChars(HostByteString handle) {
  HostByteStringRec* rec = Strings().Byte(handle);
  return rec ? rec->bytes.c_str() : "";
}

void ByteUtf8ToWide(HostByteString bytes, HostWideString* out) {
  HostByteStringRec* source = Strings().Byte(bytes);
  FillWide(source, WideOut(out));
}

// Counts bytes, not characters: a single "é" in UTF-8 has length 2.
int32_t ByteGetLength(HostByteString handle) {
  HostByteStringRec* rec = Strings().Byte(handle);
  return rec ? static_cast<int32_t>(rec->bytes.size()) : 0;
}
// Both handles must be live, or nothing changes. Appending a string to itself is allowed and
// doubles it.
void ByteAppend(HostByteString handle, HostByteString other) {
  HostByteStringRec* rec = Strings().Byte(handle);
  HostByteStringRec* more = Strings().Byte(other);
  if (rec && more) rec->bytes += more->bytes;
}
void ByteAppendChars(HostByteString handle, const char* chars) {
  if (HostByteStringRec* rec = Strings().Byte(handle)) rec->bytes += chars ? chars : "";
}
void ByteSetChars(HostByteString handle, const char* chars) {
  if (HostByteStringRec* rec = Strings().Byte(handle)) rec->bytes = chars ? chars : "";
}
// A handle that is not live counts as empty.
int32_t ByteIsEmpty(HostByteString handle) {
  HostByteStringRec* rec = Strings().Byte(handle);
  return !rec || rec->bytes.empty() ? 1 : 0;
}

HostWideString WideNew() { return Strings().NewWide(); }

// The length counts UTF-16 units, so a character outside the basic plane takes two. A negative
// length reads up to the terminator; any other takes exactly that many units, zeros included.
HostWideString WideNewFromChars(const char16_t* chars, int32_t length) {
  HostWideString handle = Strings().NewWide();
  if (chars) {
    std::u16string& text = Strings().Wide(handle)->text;
    if (length < 0) {
      text.assign(WideChars(chars));
    } else {
      text.assign(chars, static_cast<size_t>(length));
    }
  }
  return handle;
}

void WideDestroy(HostWideString handle) { Strings().DestroyWide(handle); }

// One conversion at most: "%d"/"%i" takes an int, "%s" a wide text; "%%" is a percent sign.
void WideFormat(HostWideString out, const char16_t* format, ...) {
  HostWideStringRec* rec = Strings().Wide(out);
  if (!rec) return;
  // The result is built apart from the record and moved in at the end, so the format or the "%s"
  // argument may point into the text of out itself.
  std::u16string text;
  bool consumed = false;
  va_list args;
  va_start(args, format);
  // A null format gives an empty text.
  for (const char16_t* p = format ? format : u""; *p; ++p) {
    if (*p != u'%') {
      text.push_back(*p);
      continue;
    }
    // Reading p[1] stays in bounds because *p is not the terminator. A percent sign at the very
    // end sees the terminator here and is kept as it is.
    char16_t conversion = p[1];
    if (conversion == u'%') {
      text.push_back(u'%');
      ++p;
    } else if ((conversion == u'd' || conversion == u'i') && !consumed) {
      text += Utf8ToUtf16(std::to_string(va_arg(args, int)));
      consumed = true;
      ++p;
    } else if (conversion == u's' && !consumed) {
      const char16_t* s = va_arg(args, const char16_t*);
      text += s ? s : u"(null)";
      consumed = true;
      ++p;
    } else {
      // Only the percent sign is copied here; the units after it follow in the next rounds. So
      // "%5d" comes out unchanged and takes no argument.
      text.push_back(*p);
    }
  }
  va_end(args);
  rec->text = std::move(text);
}

// The target is passed by value, so it must already be a live handle; none is created here. A
// source that is not live leaves the target's text as it was.
void WideToUtf8(HostWideString text, HostByteString out) {
  HostWideStringRec* source = Strings().Wide(text);
  HostByteStringRec* target = Strings().Byte(out);
  if (source) FillUtf8(source, target);
}

// As with ByteGetChars, the pointer is good only until the string is changed or destroyed, and it
// is never null.
const char16_t* WideGetChars(HostWideString handle) {
  HostWideStringRec* rec = Strings().Wide(handle);
  return rec ? rec->text.c_str() : u"";
}

void WideSetChars(HostWideString handle, const char16_t* chars) {
  if (HostWideStringRec* rec = Strings().Wide(handle)) rec->text.assign(WideChars(chars));
}
void WideAppendChars(HostWideString handle, const char16_t* chars) {
  if (HostWideStringRec* rec = Strings().Wide(handle)) rec->text.append(WideChars(chars));
}
int32_t WideIsEmpty(HostWideString handle) {
  HostWideStringRec* rec = Strings().Wide(handle);
  return !rec || rec->text.empty() ? 1 : 0;
}

// Does the same as ByteUtf8ToWide, since the 8-bit form is UTF-8 in both services.
void WideFromByte(HostByteString bytes, HostWideString* out) {
  HostByteStringRec* source = Strings().Byte(bytes);
  FillWide(source, WideOut(out));
}

// A handle that is not live compares as an empty text, so it equals a null or empty argument. The
// comparison goes by UTF-16 unit values and is case-sensitive.
int32_t WideCompare(HostWideString handle, const char16_t* text) {
  HostWideStringRec* rec = Strings().Wide(handle);
  std::u16string_view held = rec ? std::u16string_view(rec->text) : std::u16string_view();
  int c = held.compare(text ? text : u"");
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

void ProvideStringServices(ServiceRegistry& registry) {
  registry.Provide<HostByteStringNew>(&ByteNew);
  registry.Provide<HostByteStringNewFromChars>(&ByteNewFromChars);
  registry.Provide<HostByteStringNewFromBuffer>(&ByteNewFromBuffer);
  registry.Provide<HostByteStringFromWideString>(&ByteFromWide);
  registry.Provide<HostByteStringDestroy>(&ByteDestroy);
  registry.Provide<HostByteStringCompare>(&ByteCompare);
  registry.Provide<HostByteStringGetChars>(&ByteGetChars);
  registry.Provide<HostByteStringUtf8ToWide>(&ByteUtf8ToWide);
  registry.Provide<HostByteStringGetLength>(&ByteGetLength);
  registry.Provide<HostByteStringAppend>(&ByteAppend);
  registry.Provide<HostByteStringAppendChars>(&ByteAppendChars);
  registry.Provide<HostByteStringSetChars>(&ByteSetChars);
  registry.Provide<HostByteStringIsEmpty>(&ByteIsEmpty);
  registry.Provide<HostWideStringNew>(&WideNew);
  registry.Provide<HostWideStringNewFromChars>(&WideNewFromChars);
  registry.Provide<HostWideStringDestroy>(&WideDestroy);
  registry.Provide<HostWideStringFormat>(&WideFormat);
  registry.Provide<HostWideStringToUtf8>(&WideToUtf8);
  registry.Provide<HostWideStringGetChars>(&WideGetChars);
  registry.Provide<HostWideStringFromByteString>(&WideFromByte);
  registry.Provide<HostWideStringSetChars>(&WideSetChars);
  registry.Provide<HostWideStringAppendChars>(&WideAppendChars);
  registry.Provide<HostWideStringIsEmpty>(&WideIsEmpty);
  registry.Provide<HostWideStringCompare>(&WideCompare);
}

}  // namespace nf::host
