#include "emulator/record_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace nf::emu {
namespace {

std::mutex g_recordMutex;

// One whole line per write, so lines of several emulators (or processes) never interleave.
void AppendLine(const char* variable, const std::string& line) {
  const char* path = std::getenv(variable);
  if (!path || !path[0]) return;
  std::lock_guard<std::mutex> lock(g_recordMutex);
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace

void RecordSecret(std::string_view kind, std::string_view value) {
  // A value with a line break could not be read back as one line; the emulator issues none.
  if (value.empty() || value.find('\n') != std::string_view::npos) return;
  AppendLine(kSecretsFileVariable, std::string(kind) + " " + std::string(value) + "\n");
}

void RecordRequest(const LoggedRequest& request) {
  std::string line = request.method + " " + request.host + request.path + (request.query.empty() ? "" : "?" + request.query) +
                     " " + std::to_string(request.status) + " headers";
  for (const std::string& name : request.headerNames) line += " " + name;
  line += " body " + std::to_string(request.bodyLength) + "\n";
  AppendLine(kRequestLogFileVariable, line);
}

}  // namespace nf::emu
