#pragma once
// The embedded browser's host: the message loop of the window thread the
// browsers live on, where their pages come from, and the windows a page
// opened (links and forms that target a new window).
#include <functional>
#include <vector>

#include "engines/native/PageFetcher.h"
#include "platform/dom/Browser.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::native {

using com::ComPtr;

class TBrowser;

class TBrowserHost {
 public:
  // Browsers of this host live on the thread of `loop`.
  explicit TBrowserHost(win::TMessageLoop& loop, TFetchOptions options = {});
  ~TBrowserHost();
  TBrowserHost(const TBrowserHost&) = delete;
  TBrowserHost& operator=(const TBrowserHost&) = delete;

  win::TMessageLoop& Loop() { return loop_; }
  TPageFetcher& Fetcher() { return fetcher_; }

  // A browser for a new top-level window (with its own window handle),
  // showing nothing yet.
  ComPtr<dom::IWebBrowser2> CreateBrowser();
  // Windows opened by pages, in the order they were opened.
  const std::vector<ComPtr<dom::IWebBrowser2>>& OpenedWindows() const { return opened_; }
  // Opens a new window for a page's link or form (after NewWindow2 let it).
  ComPtr<dom::IWebBrowser2> OpenWindow();
  // Runs the loop until no browser of the window has work left (timers of
  // other owners excluded) or the time is up; answers whether it got idle.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // Bookkeeping of navigations in flight (the browsers call these).
  void NavigationStarted() { ++pending_; }
  void NavigationEnded() { --pending_; }

 private:
  win::TMessageLoop& loop_;
  TPageFetcher fetcher_;
  std::vector<ComPtr<dom::IWebBrowser2>> opened_;
  int pending_ = 0;
};

}  // namespace pelmora::native
