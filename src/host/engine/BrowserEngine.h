#pragma once
// The browser engines the host can run, behind one small interface: the
// embedded browser ("native"), Chromium over its DevTools protocol
// ("chromium") and Firefox over WebDriver BiDi ("firefox"). Browsers of an engine live on the thread of the loop it was
// made with. Commands, tests and browsing sessions pick an engine by name.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dom/Browser.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::chromium {
class TChromium;
}
namespace pelmora::firefox {
class TFirefox;
}

namespace pelmora::host {

enum class EngineKind { Native, Chromium, Firefox };

// "native", "chromium" or "firefox"; nothing for another name.
std::optional<EngineKind> EngineKindFromName(std::string_view name);
const char* EngineName(EngineKind kind);

struct TEngineOptions {
  bool allowNetwork = true;
  bool allowFiles = true;
  // Chromium and Firefox: headless, or with windows for a user.
  bool headless = true;
  // A running Chromium or Firefox to share; empty starts one (with a
  // temporary profile when headless, the user's own otherwise).
  std::shared_ptr<chromium::TChromium> chromium;
  std::shared_ptr<firefox::TFirefox> firefox;
  // The profile directory to start the browser on instead, or a temporary
  // one (removed at the end) even with windows.
  std::string profile;
  bool temporaryProfile = false;
};

class IBrowserEngine {
 public:
  virtual ~IBrowserEngine() = default;

  virtual EngineKind Kind() const = 0;
  // A new top-level browser (a window, a tab) showing nothing yet.
  virtual com::ComPtr<dom::IWebBrowser2> CreateBrowser() = 0;
  // Serves a page from memory at an address (tests, generated pages).
  virtual void AddPage(const std::u16string& url, std::string bytes,
                       std::string contentType = "text/html") = 0;
  // Runs the loop until nothing loads any more or the time is up.
  virtual bool WaitUntilIdle(std::chrono::milliseconds timeout) = 0;
  // Windows pages opened, in order.
  virtual const std::vector<com::ComPtr<dom::IWebBrowser2>>& OpenedWindows() const = 0;
  // Why the browser's last page could not be loaded; empty when it was.
  virtual std::u16string LoadError(const com::ComPtr<dom::IWebBrowser2>& browser) = 0;
  // The DevTools target id (Chromium) or browsing context id (Firefox) of a
  // top-level browser; empty on the embedded one.
  virtual std::string TargetId(const com::ComPtr<dom::IWebBrowser2>& browser) = 0;
  // Why the engine cannot go on (the browser quit or died); empty while it can.
  virtual std::string Failure() const = 0;
};

// Starts a Chromium for engines to share, as the options say: headless or
// with windows; on their profile, else a temporary one when headless, else
// the user's own. Throws std::runtime_error with one line when Chromium is
// missing or does not answer.
std::shared_ptr<chromium::TChromium> LaunchChromium(const TEngineOptions& options);
// The same for Firefox.
std::shared_ptr<firefox::TFirefox> LaunchFirefox(const TEngineOptions& options);
// Why the engine cannot run on this machine (its browser is not
// installed); empty when it can.
std::string EngineMissing(EngineKind kind);

// Throws std::runtime_error with one line when the engine cannot start
// (its browser missing).
std::unique_ptr<IBrowserEngine> MakeBrowserEngine(EngineKind kind, win::TMessageLoop& loop,
                                                  TEngineOptions options = {});

}  // namespace pelmora::host
