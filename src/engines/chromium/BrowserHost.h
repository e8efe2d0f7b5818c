#pragma once
// The Chromium engine's host for one window thread: the running Chromium it
// uses (shared by several hosts if wanted), where documents come from, and
// the tabs it opened. Every browser of the host lives on the thread of its
// loop; protocol events are handed to that loop.
#include <chrono>
#include <memory>
#include <vector>

#include "engines/chromium/Chromium.h"
#include "engines/chromium/Browser.h"
#include "engines/remote/PageSource.h"
#include "platform/dom/Browser.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::chromium {

using com::ComPtr;

class TTab;

class TChromiumHost {
 public:
  TChromiumHost(win::TMessageLoop& loop, std::shared_ptr<TChromium> chromium,
                remote::TPageOptions options = {});
  // Closes the host's tabs (Chromium keeps running for its other users).
  ~TChromiumHost();
  TChromiumHost(const TChromiumHost&) = delete;
  TChromiumHost& operator=(const TChromiumHost&) = delete;

  win::TMessageLoop& Loop() { return loop_; }
  TChromium& Chromium() { return *chromium_; }
  TConnection& Connection() { return chromium_->Connection(); }
  remote::TPageSource& Pages() { return pages_; }

  // A new tab: a top-level browser showing nothing yet.
  ComPtr<dom::IWebBrowser2> CreateBrowser();
  // A window opened for a page's link or form (after NewWindow2 let it).
  ComPtr<dom::IWebBrowser2> OpenWindow();
  const std::vector<ComPtr<dom::IWebBrowser2>>& OpenedWindows() const { return opened_; }
  // Runs the loop until no tab loads anything and no event waits, or the
  // time is up; answers whether it got idle. Returns at once when Chromium
  // is gone.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);
  // Why Chromium went away; empty while it runs.
  std::string GoneReason() const { return chromium_->Connection().CloseReason(); }

 private:
  win::TMessageLoop& loop_;
  std::shared_ptr<TChromium> chromium_;
  remote::TPageSource pages_;
  std::vector<std::shared_ptr<TTab>> tabs_;
  std::vector<ComPtr<dom::IWebBrowser2>> opened_;
};

}  // namespace pelmora::chromium
