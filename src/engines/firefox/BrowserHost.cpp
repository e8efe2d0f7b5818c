/*
 * Keeps the tabs of one host and runs its loop until they settle. CreateBrowser starts a tab and
 * keeps it in tabs_. OpenWindow does the same and also keeps the returned browser in opened_.
 * WaitUntilIdle polls every kept tab through the loop. The destructor releases opened_ before it
 * closes each tab.
 */
#include "engines/firefox/BrowserHost.h"

#include "engines/firefox/Tab.h"
#include "engines/remote/IdleWait.h"
#include "platform/dom/DomError.h"

namespace pelmora::firefox {

TFirefoxHost::TFirefoxHost(win::TMessageLoop& loop, std::shared_ptr<TFirefox> firefox,
                           remote::TPageOptions options)
    : loop_(loop), firefox_(std::move(firefox)), pages_(options) {}

TFirefoxHost::~TFirefoxHost() {
  // The host lets go of its opened windows before any tab is closed.
  opened_.clear();
  for (auto& tab : tabs_) tab->Close();
}

ComPtr<dom::IWebBrowser2> TFirefoxHost::CreateBrowser() {
  auto tab = std::make_shared<TTab>(*this);
  try {
    // If Start throws, the tab never reaches tabs_, so the destructor will not close it; the
    // reason is passed on in a DOM error with E_FAIL.
    tab->Start();
  } catch (const std::exception& error) {
    dom::ThrowDomError(com::E_FAIL, std::string("cannot open a Firefox tab: ") + error.what());
  }
  tabs_.push_back(tab);
  return ComPtr<dom::IWebBrowser2>(tab->Top().get());
}

ComPtr<dom::IWebBrowser2> TFirefoxHost::OpenWindow() {
  opened_.push_back(CreateBrowser());
  return opened_.back();
}

bool TFirefoxHost::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return remote::RunUntilIdle(
      loop_,
      [this] {
        // Work remains as soon as any one tab is not idle; the second function ends the wait once
        // the connection has closed.
        for (auto& tab : tabs_)
          if (!tab->Idle()) return true;
        return false;
      },
      [this] { return Connection().Closed(); }, timeout);
}

}  // namespace pelmora::firefox
