// Browser windows of either engine: each window has an engine of its own on
// its thread. Chromium's windows are tabs of one running Chromium that the
// factory starts and every window shares.
#include "host/WindowFactory.h"

namespace pelmora::host {

namespace {

class TEngineWindow final : public IBrowserWindow {
 public:
  TEngineWindow(EngineKind kind, win::TMessageLoop& loop, const TEngineOptions& options)
      : engine_(MakeBrowserEngine(kind, loop, options)), browser_(engine_->CreateBrowser()) {}

  com::ComPtr<dom::IWebBrowser2> Browser() override { return browser_; }
  bool WaitUntilIdle(std::chrono::milliseconds timeout) override {
    return engine_->WaitUntilIdle(timeout);
  }
  std::u16string LoadError() override { return engine_->LoadError(browser_); }
  std::string TargetId() override { return engine_->TargetId(browser_); }

 private:
  std::unique_ptr<IBrowserEngine> engine_;
  com::ComPtr<dom::IWebBrowser2> browser_;
};

class TEngineWindowFactory final : public IWindowFactory {
 public:
  TEngineWindowFactory(EngineKind kind, TEngineOptions options)
      : kind_(kind), options_(std::move(options)) {
    if (kind_ == EngineKind::Chromium && !options_.chromium)
      options_.chromium = LaunchChromium(options_.headless);
  }

  std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) override {
    return std::make_unique<TEngineWindow>(kind_, loop, options_);
  }

 private:
  EngineKind kind_;
  TEngineOptions options_;
};

}  // namespace

std::unique_ptr<IWindowFactory> MakeWindowFactory(EngineKind kind, TEngineOptions options) {
  return std::make_unique<TEngineWindowFactory>(kind, std::move(options));
}

}  // namespace pelmora::host
