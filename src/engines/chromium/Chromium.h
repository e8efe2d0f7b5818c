#pragma once
// A running Chromium and our DevTools connection to it: the one object a
// caller keeps. Several window threads may share it (calls are thread-safe).
#include <memory>

#include "engines/chromium/ChromiumProcess.h"
#include "engines/chromium/DevTools.h"

namespace pelmora::chromium {

class TChromium {
 public:
  // Starts Chromium and waits for its first protocol reply; throws
  // std::runtime_error with one line when it is missing or does not answer.
  static std::shared_ptr<TChromium> Launch(const TLaunchOptions& options = {});
  // Closes the browser (Browser.close), waits briefly, then ends its process
  // group; nothing is left running. On a temporary profile the group is
  // ended at once.
  ~TChromium();

  TConnection& Connection() { return *connection_; }
  TChromiumProcess& Process() { return *process_; }
  // The product and version, as Browser.getVersion tells ("Chrome/156...").
  const std::string& Product() const { return product_; }

 private:
  TChromium() = default;

  std::unique_ptr<TChromiumProcess> process_;
  std::unique_ptr<TConnection> connection_;
  std::string product_;
};

}  // namespace pelmora::chromium
