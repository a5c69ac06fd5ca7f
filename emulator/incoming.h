// A request as the routes see it: host without port, path, parameters from the query and a form body,
// and headers by lower-case name.
#pragma once

#include <map>
#include <string>

namespace nf::emu {

struct Incoming {
  std::string method;
  std::string host;
  std::string path;
  std::string rawQuery;  // as sent, without '?'
  std::multimap<std::string, std::string> params;
  std::map<std::string, std::string> headers;
  std::string body;  // small bodies only; uploads go to a file
  std::string uploadPath;
  uint64_t bodyLength = 0;

  bool HasParam(const std::string& name) const { return params.count(name) > 0; }
  std::string Param(const std::string& name) const;
  std::string Header(const std::string& lowerName) const;
};

std::string PercentDecode(const std::string& text, bool plusIsSpace);
std::string PercentEncode(const std::string& text);
// Adds the pairs of "a=1&b=2" (decoded) to params.
void AddFormPairs(const std::string& text, std::multimap<std::string, std::string>& params);

}  // namespace nf::emu
