// Browser windows of the embedded browser: each window has a browser host of
// its own on its thread.
#include "engines/native/Browser.h"
#include "host/WindowFactory.h"

namespace pelmora::host {

namespace {

class TNativeWindow final : public IBrowserWindow {
 public:
  explicit TNativeWindow(win::TMessageLoop& loop) : host_(loop), browser_(host_.CreateBrowser()) {}

  com::ComPtr<dom::IWebBrowser2> Browser() override { return browser_; }
  bool WaitUntilIdle(std::chrono::milliseconds timeout) override {
    return host_.WaitUntilIdle(timeout);
  }
  std::u16string LoadError() override {
    return static_cast<native::TBrowser*>(browser_.get())->LoadError();
  }

 private:
  native::TBrowserHost host_;
  com::ComPtr<dom::IWebBrowser2> browser_;
};

class TNativeWindowFactory final : public IWindowFactory {
 public:
  std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) override {
    return std::make_unique<TNativeWindow>(loop);
  }
};

}  // namespace

std::unique_ptr<IWindowFactory> MakeNativeWindowFactory() {
  return std::make_unique<TNativeWindowFactory>();
}

}  // namespace pelmora::host
