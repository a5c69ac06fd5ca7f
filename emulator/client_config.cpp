/*
 * Reads an INI-style file into a map of sections, then makes one OAuth client of each usable
 * "set." section, completed with values from the shared one. All lines are read before any client
 * is built, so the shared section may stand anywhere in the file. Clients come out sorted by
 * section name, not in file order.
 */
#include "emulator/client_config.h"

#include <fstream>
#include <map>

#include "emulator/text_util.h"

namespace nf::emu {

// core/configuration.cpp reads this format too: neither links the other, so each keeps its own reader.
std::vector<OAuthClient> LoadClientsFromConf(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::string section, line;
  for (bool first = true; std::getline(in, line); first = false) {
    // A UTF-8 byte-order mark, as the module skips it.
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    line = TrimBlanks(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = TrimBlanks(line.substr(1, line.size() - 2));
      continue;
    }
    size_t equals = line.find('=');
    // Splits at the first equals sign, so a value may contain more of them. A repeated key keeps
    // its last value, and a line without the sign is ignored.
    if (equals != std::string::npos) sections[section][TrimBlanks(line.substr(0, equals))] = TrimBlanks(line.substr(equals + 1));
  }
  // Creates an empty section when the file has none, so the lookups below simply give empty
  // strings.
  const auto& shared = sections["shared"];
  auto sharedValue = [&](const char* key) {
    auto it = shared.find(key);
    return it == shared.end() ? std::string() : it->second;
  };
  std::vector<OAuthClient> clients;
  for (const auto& [name, values] : sections) {
    // A set without a client_id is skipped; a missing secret is accepted as empty.
    if (name.rfind("set.", 0) != 0 || !values.count("client_id")) continue;
    OAuthClient client;
    client.clientId = values.at("client_id") + sharedValue("client_id_suffix");
    client.secret = values.count("client_secret") ? values.at("client_secret") : "";
    if (values.count("relay_url")) client.redirectUris.push_back(values.at("relay_url"));
    if (!sharedValue("refresh_redirect_url").empty()) client.redirectUris.push_back(sharedValue("refresh_redirect_url"));
    clients.push_back(client);
  }
  return clients;
}

}  // namespace nf::emu
