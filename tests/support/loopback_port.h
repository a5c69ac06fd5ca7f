// A loopback port for tests that need one on which nothing listens.
#pragma once

namespace nf::test {

// A port of 127.0.0.1 on which nothing listens just now: it was free when asked for, and let go at once.
int ClosedPort();

}  // namespace nf::test
