#pragma once
// How the tests start Chromium and Firefox: nothing they load reaches beyond
// this machine. A saved page's scripts, images and fonts from its live site
// fail at once, the same way on every machine, whether it has a network, none,
// or one whose name look-ups hang; loopback (the tests' own servers) is never
// sent through a proxy.
//
// Requests for other hosts go to a proxy at a loopback port that is bound
// here and never listened on, so every connection to it is refused.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "engines/chromium/Chromium.h"
#include "engines/firefox/Firefox.h"

namespace pelmora::testing {

// The refusing port, held for the life of the test program.
inline int RefusingPort() {
  static const int port = [] {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot reserve a loopback port for the browsers' proxy");
    return static_cast<int>(ntohs(address.sin_port));
  }();
  return port;
}

inline chromium::TLaunchOptions OfflineChromium() {
  chromium::TLaunchOptions options;
  options.extraArguments = {"--proxy-server=http://127.0.0.1:" + std::to_string(RefusingPort())};
  return options;
}

inline firefox::TLaunchOptions OfflineFirefox() {
  firefox::TLaunchOptions options;
  const std::string port = std::to_string(RefusingPort());
  options.preferences = {{"network.proxy.type", "1"},
                         {"network.proxy.http", "\"127.0.0.1\""},
                         {"network.proxy.http_port", port},
                         {"network.proxy.ssl", "\"127.0.0.1\""},
                         {"network.proxy.ssl_port", port}};
  return options;
}

}  // namespace pelmora::testing
