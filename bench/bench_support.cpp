#include "bench/bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "emulator/content.h"

namespace nf::bench {

bool WriteOwnerOnlyFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

std::string CurlCommand(const std::string& caFile, int port, const std::string& headerFile) {
  return "curl -sS -f -o /dev/null --cacert " + caFile + " --connect-to www.googleapis.com:443:127.0.0.1:" +
         std::to_string(port) + " -H @" + headerFile + " ";
}

void WritePatternFile(const std::string& path, uint64_t size, uint32_t seed) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (uint64_t offset = 0; offset < size; offset += block.size()) {
    nf::emu::FillPattern(seed, offset, block.data(), block.size());
    out.write(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(block.size(), size - offset)));
  }
}

}  // namespace nf::bench
