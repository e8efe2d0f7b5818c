#pragma once
// The manager's own interface: server-rendered pages over HTTP on
// 127.0.0.1, served only while the vault is unlocked. Each start binds a
// port (the ui_port setting, or a free one), makes a fresh token and writes
// the address with it beside the socket. Access rules are TUiAccess's;
// every page and change runs through the service gate, so the interface and
// the socket's clients take turns on the vault.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "manager/ServiceGate.h"
#include "manager/ui/UrlOpener.h"

namespace pelmora::manager::ui {

class TManagerUi {
 public:
  TManagerUi(TServiceGate& gate, std::string dataDir, std::string socketPath, IUrlOpener& opener);
  ~TManagerUi();

  // Starts listening (a running interface stays as it is). Raises with one line when the port is
  // taken.
  void Start(int port);
  // Stops listening and removes the address file. Safe on a request's own
  // thread; the server's threads are collected by Collect.
  void Stop();
  // Waits for stopped servers to finish. Not on a request's thread, nor inside the gate.
  void Collect();
  // The address with its token, or empty while stopped.
  std::string Address();
  // Opens the user's browser at a record (an empty name: the page key's
  // records; both empty: the overview), with the caller's text shown on it.
  // False while stopped or when the browser cannot be started.
  bool OpenAt(const std::string& text, const std::string& key, const std::string& name);

 private:
  struct Instance;

  TServiceGate& gate_;
  std::string dataDir_;
  std::string socketPath_;
  IUrlOpener& opener_;
  std::mutex mutex_;
  std::unique_ptr<Instance> current_;
  std::vector<std::unique_ptr<Instance>> stopped_;
};

}  // namespace pelmora::manager::ui
