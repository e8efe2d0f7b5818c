/*
 * Opens and keeps the Chromium tabs of one window thread. A new browser opens a page over the
 * shared connection, wraps it in a started TTab kept in tabs_, and hands out that tab's top-level
 * browser. Windows opened for pages are also held in opened_. Waiting for idle runs the host's
 * loop while any tab is busy.
 */
#include "engines/chromium/BrowserHost.h"

#include "engines/chromium/Tab.h"
#include "engines/remote/IdleWait.h"
#include "platform/dom/DomError.h"

namespace pelmora::chromium {


TChromiumHost::TChromiumHost(win::TMessageLoop& loop, std::shared_ptr<TChromium> chromium,
                             remote::TPageOptions options)
    : loop_(loop), chromium_(std::move(chromium)), pages_(options) {}

TChromiumHost::~TChromiumHost() {
  // The opened windows are released before any tab is closed.
  opened_.clear();
  for (auto& tab : tabs_) tab->Close();
}

ComPtr<dom::IWebBrowser2> TChromiumHost::CreateBrowser() {
  TAttachedTarget target;
  try {
    target = OpenPage(Connection());
  } catch (const std::exception& error) {
    // A failure to open the page becomes a DOM error with E_FAIL, carrying the original message.
    dom::ThrowDomError(com::E_FAIL, std::string("cannot open a Chromium tab: ") + error.what());
  }
  auto tab = std::make_shared<TTab>(*this, target);
  // Start comes before push_back, so tabs_ holds a tab only once Start has returned without
  // throwing.
  tab->Start();
  tabs_.push_back(tab);
  return ComPtr<dom::IWebBrowser2>(tab->Top().get());
}

ComPtr<dom::IWebBrowser2> TChromiumHost::OpenWindow() {
  opened_.push_back(CreateBrowser());
  return opened_.back();
}

bool TChromiumHost::WaitUntilIdle(std::chrono::milliseconds timeout) {
  // The first lambda answers whether work remains (true while any tab is not idle); the second
  // ends the wait once the connection is closed.
  return remote::RunUntilIdle(
      loop_,
      [this] {
        for (auto& tab : tabs_)
          if (!tab->Idle()) return true;
        return false;
      },
      [this] { return Connection().Closed(); }, timeout);
}

}  // namespace pelmora::chromium
