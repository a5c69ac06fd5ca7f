// Families 17 and 18: string handles. The host's 8-bit form of text is UTF-8.
#include <cstdarg>
#include <cstring>
#include <string>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "sdk/services/strings.h"

namespace nf::host {
namespace {
StringHandles& Strings() { return ReferenceHost::Current().strings(); }

// Fills an output variable: an existing handle is refilled, a null one gets a new handle.
void FillByte(HostByteString* out, std::string bytes) {
  if (!out) return;
  if (*out) {
    if (HostByteStringRec* rec = Strings().Byte(*out)) rec->bytes = std::move(bytes);
  } else {
    *out = Strings().NewByte(std::move(bytes));
  }
}
void FillWide(HostWideString* out, std::u16string text) {
  if (!out) return;
  if (*out) {
    if (HostWideStringRec* rec = Strings().Wide(*out)) rec->text = std::move(text);
  } else {
    *out = Strings().NewWide(std::move(text));
  }
}

HostByteString ByteNew() { return Strings().NewByte(); }

HostByteString ByteNewFromChars(const char* chars, int32_t length) {
  if (!chars) return Strings().NewByte();
  return Strings().NewByte(length < 0 ? std::string(chars) : std::string(chars, static_cast<size_t>(length)));
}

HostByteString ByteNewFromBuffer(const void* bytes, int32_t count) {
  if (!bytes || count <= 0) return Strings().NewByte();
  return Strings().NewByte(std::string(static_cast<const char*>(bytes), static_cast<size_t>(count)));
}

void ByteFromWide(HostWideString text, HostByteString* out) {
  HostWideStringRec* rec = Strings().Wide(text);
  FillByte(out, rec ? Utf16ToUtf8(rec->text) : std::string());
}

void ByteDestroy(HostByteString handle) { Strings().DestroyByte(handle); }

int32_t ByteCompare(HostByteString a, HostByteString b) {
  HostByteStringRec* x = Strings().Byte(a);
  HostByteStringRec* y = Strings().Byte(b);
  if (!x || !y) return x == y ? 0 : (x ? 1 : -1);
  int c = x->bytes.compare(y->bytes);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const char* ByteGetChars(HostByteString handle) {
  HostByteStringRec* rec = Strings().Byte(handle);
  return rec ? rec->bytes.c_str() : "";
}

void ByteUtf8ToWide(HostByteString bytes, HostWideString* out) {
  HostByteStringRec* rec = Strings().Byte(bytes);
  FillWide(out, rec ? Utf8ToUtf16(rec->bytes) : std::u16string());
}

HostWideString WideNew() { return Strings().NewWide(); }

HostWideString WideNewFromChars(const char16_t* chars, int32_t length) {
  if (!chars) return Strings().NewWide();
  return Strings().NewWide(length < 0 ? std::u16string(chars) : std::u16string(chars, static_cast<size_t>(length)));
}

void WideDestroy(HostWideString handle) { Strings().DestroyWide(handle); }

// One conversion at most: "%d"/"%i" takes an int, "%s" a wide text; "%%" is a percent sign.
void WideFormat(HostWideString out, const char16_t* format, ...) {
  HostWideStringRec* rec = Strings().Wide(out);
  if (!rec) return;
  std::u16string text;
  bool consumed = false;
  va_list args;
  va_start(args, format);
  for (const char16_t* p = format ? format : u""; *p; ++p) {
    if (*p != u'%') {
      text.push_back(*p);
      continue;
    }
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
      text.push_back(*p);
    }
  }
  va_end(args);
  rec->text = std::move(text);
}

void WideToUtf8(HostWideString text, HostByteString out) {
  HostWideStringRec* source = Strings().Wide(text);
  HostByteStringRec* target = Strings().Byte(out);
  if (source && target) target->bytes = Utf16ToUtf8(source->text);
}

const char16_t* WideGetChars(HostWideString handle) {
  HostWideStringRec* rec = Strings().Wide(handle);
  return rec ? rec->text.c_str() : u"";
}

void WideFromByte(HostByteString bytes, HostWideString* out) {
  HostByteStringRec* rec = Strings().Byte(bytes);
  FillWide(out, rec ? Utf8ToUtf16(rec->bytes) : std::u16string());
}

int32_t WideCompare(HostWideString handle, const char16_t* text) {
  HostWideStringRec* rec = Strings().Wide(handle);
  int c = (rec ? rec->text : std::u16string()).compare(text ? text : u"");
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
  registry.Provide<HostWideStringNew>(&WideNew);
  registry.Provide<HostWideStringNewFromChars>(&WideNewFromChars);
  registry.Provide<HostWideStringDestroy>(&WideDestroy);
  registry.Provide<HostWideStringFormat>(&WideFormat);
  registry.Provide<HostWideStringToUtf8>(&WideToUtf8);
  registry.Provide<HostWideStringGetChars>(&WideGetChars);
  registry.Provide<HostWideStringFromByteString>(&WideFromByte);
  registry.Provide<HostWideStringCompare>(&WideCompare);
}

}  // namespace nf::host
