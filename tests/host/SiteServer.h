#pragma once
// `pelmora serve-dir FOLDER` run for a test: the folder served on a free
// port of 127.0.0.1 until the server is stopped or goes.
#include <sys/types.h>

#include <string>

#include "support/TempDir.h"

namespace pelmora::test {

class TSiteServer {
 public:
  explicit TSiteServer(const std::string& folder);
  ~TSiteServer();
  TSiteServer(const TSiteServer&) = delete;
  TSiteServer& operator=(const TSiteServer&) = delete;

  // Stops the server (SIGTERM); answers its wait status.
  int Stop();
  // 0 when the server did not start.
  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace pelmora::test
