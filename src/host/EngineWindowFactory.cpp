// Browser windows of any engine: each window has an engine of its own on its
// thread. Chromium's and Firefox's windows are tabs of one running browser
// that the factory starts and every window shares; with windows on a
// desktop, the window manager finds a tab's window by the browser's process
// and by the rectangle the browser reports for it.
#include <atomic>

#include "host/ShownBrowser.h"
#include "host/WindowFactory.h"

namespace pelmora::host {

namespace {

class TEngineWindow final : public IBrowserWindow {
 public:
  TEngineWindow(EngineKind kind, win::TMessageLoop& loop, const TEngineOptions& options,
                std::shared_ptr<IShownBrowser> shown)
      : engine_(MakeBrowserEngine(kind, loop, options)),
        browser_(engine_->CreateBrowser()),
        shown_(std::move(shown)) {}
  ~TEngineWindow() override {
    if (stopWatching_) stopWatching_();
  }

  void WatchClosed(std::function<void()> closed) override {
    std::string target = TargetId();
    if (!shown_ || target.empty() || stopWatching_) return;
    stopWatching_ = shown_->WatchClosed(target, std::move(closed));
  }

  com::ComPtr<dom::IWebBrowser2> Browser() override { return browser_; }
  bool WaitUntilIdle(std::chrono::milliseconds timeout) override {
    return engine_->WaitUntilIdle(timeout);
  }
  std::u16string LoadError() override { return engine_->LoadError(browser_); }
  std::string TargetId() override { return engine_->TargetId(browser_); }

  std::optional<TDesktopPlace> DesktopPlace() override {
    std::string target = TargetId();
    if (!shown_ || target.empty()) return std::nullopt;
    return shown_->Place(target);
  }

 private:
  std::unique_ptr<IBrowserEngine> engine_;
  com::ComPtr<dom::IWebBrowser2> browser_;
  // The browser showing this window on the desktop; none when headless.
  std::shared_ptr<IShownBrowser> shown_;
  std::function<void()> stopWatching_;
};

class TEngineWindowFactory final : public IWindowFactory {
 public:
  TEngineWindowFactory(EngineKind kind, TEngineOptions options)
      : kind_(kind), options_(std::move(options)) {
    if (kind_ == EngineKind::Chromium && !options_.chromium)
      options_.chromium = LaunchChromium(options_);
    if (kind_ == EngineKind::Firefox && !options_.firefox)
      options_.firefox = LaunchFirefox(options_);
    if (options_.headless) return;
    if (kind_ == EngineKind::Chromium) shown_ = ShownChromium(options_.chromium);
    if (kind_ == EngineKind::Firefox) shown_ = ShownFirefox(options_.firefox);
  }

  std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) override {
    auto window = std::make_unique<TEngineWindow>(kind_, loop, options_, shown_);
    // The browser opens a page of its own when it starts; once the
    // session's first tab is there, that page goes, so that only the user's
    // pages show.
    if (shown_ && !closedStartPages_.exchange(true)) {
      try {
        shown_->CloseStartPages(window->TargetId());
      } catch (const std::exception&) {
        // The browser went away meanwhile: the session hears it from the windows.
      }
    }
    return window;
  }

 private:
  EngineKind kind_;
  TEngineOptions options_;
  std::shared_ptr<IShownBrowser> shown_;
  std::atomic<bool> closedStartPages_{false};
};

}  // namespace

std::unique_ptr<IWindowFactory> MakeWindowFactory(EngineKind kind, TEngineOptions options) {
  return std::make_unique<TEngineWindowFactory>(kind, std::move(options));
}

}  // namespace pelmora::host
