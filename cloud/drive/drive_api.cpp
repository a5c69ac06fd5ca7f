#include "cloud/drive/drive_api.h"

#include "cloud/http/http_command.h"
#include "cloud/http/http_url.h"
#include "platform/base/utf.h"

bool IsDriveApiUrl(const CHttpUrl& url) {
  return url.HasComponents() && nf::EqualsIgnoreCase(url.GetScheme(), u"https") &&
         nf::EqualsIgnoreCase(url.GetHostName(), kDriveApiHost) && url.GetPort() == 443;
}

bool RefuseUnlessDriveApi(CHttpCommand& command) {
  if (command.m_url && IsDriveApiUrl(*command.m_url)) return false;
  command.m_failed = 1;
  command.ShowError();
  return true;
}

std::u16string BearerHeader(const std::u16string& accessToken) { return u"Authorization: Bearer " + accessToken; }

std::u16string FormEncode(const std::u16string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string bytes = nf::Utf16ToUtf8(value);
  std::u16string out;
  for (unsigned char c : bytes) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char16_t>(c);
    } else {
      out += u'%';
      out += static_cast<char16_t>(kHex[c >> 4]);
      out += static_cast<char16_t>(kHex[c & 0xF]);
    }
  }
  return out;
}

std::u16string FormDecode(const std::u16string& value) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string in = nf::Utf16ToUtf8(value);
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && hex(in[i + 1]) >= 0 && hex(in[i + 2]) >= 0) {
      out += static_cast<char>(hex(in[i + 1]) * 16 + hex(in[i + 2]));
      i += 2;
    } else if (in[i] == '+') {
      out += ' ';
    } else {
      out += in[i];
    }
  }
  return nf::Utf8ToUtf16(out);
}

std::u16string FolderListingUrl(const std::u16string& folderId) {
  return std::u16string(kDriveFilesEndpoint) +
         u"/?fields=nextLink,+items(id,+title,+etag,+parents(+id),+labels(+hidden,%20+trashed),+owners(+emailAddress,%20"
         u"+displayName),+selfLink,+mimeType,+createdDate,+modifiedDate,+modifiedByMeDate,+fileSize)" +
         u"&q=%27" + FormEncode(folderId) + u"%27+in+parents+and+trashed+%3D+false" + u"&maxResults=1000" +
         u"&orderBy=title_natural";
}

std::u16string ItemUrl(const std::u16string& fileId) {
  return std::u16string(kDriveFilesEndpoint) + u"/" + FormEncode(fileId);
}
