#pragma once
// A running Firefox and our WebDriver BiDi session with it: the one object
// a caller keeps. Several window threads may share it (calls are
// thread-safe).
//
//   auto firefox = firefox::TFirefox::Launch({});   // headless, temporary profile
//   auto& bidi = firefox->Connection();
//   auto tab = bidi.Call("browsingContext.create", {{"type", "tab"}})["context"];
//   bidi.Call("browsingContext.navigate", {{"context", tab}, {"url", url}, {"wait", "complete"}});
#include <memory>

#include "engines/firefox/Bidi.h"
#include "engines/firefox/FirefoxProcess.h"

namespace pelmora::firefox {

class TFirefox {
 public:
  // Starts Firefox, connects and opens the session; throws
  // std::runtime_error with one line when it is missing or does not answer.
  static std::shared_ptr<TFirefox> Launch(const TLaunchOptions& options = {});
  // Ends the session and the browser (browser.close), waits briefly, then
  // ends its process group; nothing is left running. On a temporary profile
  // the group is ended at once.
  ~TFirefox();

  TConnection& Connection() { return *connection_; }
  TFirefoxProcess& Process() { return *process_; }
  // The version Firefox gave when the session opened ("153.9.0").
  const std::string& Version() const { return version_; }

 private:
  TFirefox() = default;

  std::unique_ptr<TFirefoxProcess> process_;
  std::unique_ptr<TConnection> connection_;
  std::string version_;
};

}  // namespace pelmora::firefox
