#pragma once
// The Firefox engine's host for one window thread: the running Firefox it
// uses (shared by several hosts if wanted), where documents come from, and
// the tabs it opened. Every browser of the host lives on the thread of its
// loop; protocol events are handed to that loop.
#include <chrono>
#include <memory>
#include <vector>

#include "engines/firefox/Browser.h"
#include "engines/firefox/Firefox.h"
#include "engines/remote/PageSource.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::firefox {

class TTab;

class TFirefoxHost {
 public:
  TFirefoxHost(win::TMessageLoop& loop, std::shared_ptr<TFirefox> firefox,
               remote::TPageOptions options = {});
  // Closes the host's tabs (Firefox keeps running for its other users).
  ~TFirefoxHost();
  TFirefoxHost(const TFirefoxHost&) = delete;
  TFirefoxHost& operator=(const TFirefoxHost&) = delete;

  win::TMessageLoop& Loop() { return loop_; }
  TFirefox& Firefox() { return *firefox_; }
  TConnection& Connection() { return firefox_->Connection(); }
  remote::TPageSource& Pages() { return pages_; }

  // A new tab: a top-level browser showing nothing yet.
  ComPtr<dom::IWebBrowser2> CreateBrowser();
  // A window opened for a page's link or form (after NewWindow2 let it).
  ComPtr<dom::IWebBrowser2> OpenWindow();
  const std::vector<ComPtr<dom::IWebBrowser2>>& OpenedWindows() const { return opened_; }
  // Runs the loop until no tab loads anything and no event waits, or the
  // time is up; answers whether it got idle. Returns at once when Firefox
  // is gone.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);
  // Why Firefox went away; empty while it runs.
  std::string GoneReason() const { return firefox_->Connection().CloseReason(); }

 private:
  win::TMessageLoop& loop_;
  std::shared_ptr<TFirefox> firefox_;
  remote::TPageSource pages_;
  std::vector<std::shared_ptr<TTab>> tabs_;
  std::vector<ComPtr<dom::IWebBrowser2>> opened_;
};

}  // namespace pelmora::firefox
