#pragma once
// A browser with windows on the desktop, showing a session's windows as its
// tabs: where a tab's window is and how to move it, when the user closed a
// tab, and the pages the browser opened by itself when it started. One for
// Chromium, one for Firefox; the window factory knows nothing else of them.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/WindowFactory.h"

namespace pelmora::host {

class IShownBrowser {
 public:
  virtual ~IShownBrowser() = default;
  // Where the tab (by its target) is on the desktop.
  virtual IBrowserWindow::TDesktopPlace Place(const std::string& target) = 0;
  // `closed` is called once, on any thread, when the tab goes or the
  // browser does. The answer ends the watch; call it while this object is
  // still there.
  virtual std::function<void()> WatchClosed(const std::string& target,
                                            std::function<void()> closed) = 0;
  // Closes the browser's own pages: every top-level page but `first`.
  virtual void CloseStartPages(const std::string& first) = 0;
};

// The browser a shown tab's callbacks reach, while it runs; `name` says
// which one is gone otherwise.
template <class Browser>
std::shared_ptr<Browser> Running(const std::weak_ptr<Browser>& weak, const char* name) {
  auto browser = weak.lock();
  if (!browser) throw std::runtime_error(std::string(name) + " is gone");
  return browser;
}

std::shared_ptr<IShownBrowser> ShownChromium(std::shared_ptr<chromium::TChromium> chromium);
std::shared_ptr<IShownBrowser> ShownFirefox(std::shared_ptr<firefox::TFirefox> firefox);

}  // namespace pelmora::host
