// Browser windows of either engine: each window has an engine of its own on
// its thread. Chromium's windows are tabs of one running Chromium that the
// factory starts and every window shares; with windows on a desktop, the
// window manager finds a tab's window by the process and by the rectangle
// Chromium reports for it.
#include <atomic>
#include <mutex>

#include "engines/chromium/Chromium.h"
#include "engines/chromium/ChromiumProcess.h"
#include "engines/chromium/Targets.h"
#include "host/WindowFactory.h"

namespace pelmora::host {

namespace {

// Tells once that a shown window was closed: its tab went (the user closed
// it) or its Chromium did (the user closed the last window). Outlives the
// window as long as Chromium's connection may still call it.
class TCloseWatch {
 public:
  explicit TCloseWatch(std::function<void()> closed) : closed_(std::move(closed)) {}
  void Tell() {
    std::function<void()> closed;
    {
      std::lock_guard lock(mutex_);
      closed.swap(closed_);
    }
    if (closed) closed();
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    closed_ = nullptr;
  }

 private:
  std::mutex mutex_;
  std::function<void()> closed_;
};

std::shared_ptr<chromium::TChromium> Running(const std::weak_ptr<chromium::TChromium>& weak) {
  auto chromium = weak.lock();
  if (!chromium) throw std::runtime_error("Chromium is gone");
  return chromium;
}

// The window that shows the tab, as Browser.getWindowForTarget tells it.
chromium::Json WindowOf(chromium::TChromium& chromium, const std::string& target) {
  return chromium.Connection().Call("Browser.getWindowForTarget", {{"targetId", target}});
}

class TEngineWindow final : public IBrowserWindow {
 public:
  TEngineWindow(EngineKind kind, win::TMessageLoop& loop, const TEngineOptions& options)
      : engine_(MakeBrowserEngine(kind, loop, options)),
        browser_(engine_->CreateBrowser()),
        shown_(options.headless ? nullptr : options.chromium) {}
  ~TEngineWindow() override {
    if (!watch_) return;
    watch_->Forget();
    shown_->Connection().Unsubscribe(subscription_);
  }

  void WatchClosed(std::function<void()> closed) override {
    std::string target = TargetId();
    if (!shown_ || target.empty() || watch_) return;
    watch_ = std::make_shared<TCloseWatch>(std::move(closed));
    auto& connection = shown_->Connection();
    subscription_ = connection.Subscribe(
        "", [watch = watch_, target](const std::string& method, const chromium::Json& params) {
          if ((method == "Target.detachedFromTarget" || method == "Target.targetDestroyed") &&
              params.value("targetId", std::string()) == target)
            watch->Tell();
        });
    connection.OnClosed([watch = watch_](const std::string&) { watch->Tell(); });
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
    std::weak_ptr<chromium::TChromium> weak = shown_;
    TDesktopPlace place;
    place.Pid = shown_->Process().Pid();
    place.ClassName = "chromium";
    place.Bounds = [weak, target]() -> std::optional<std::tuple<int, int, int, int>> {
      try {
        auto window = WindowOf(*Running(weak), target);
        const auto& bounds = window.at("bounds");
        return std::tuple{bounds.value("left", 0), bounds.value("top", 0), bounds.value("width", 0),
                          bounds.value("height", 0)};
      } catch (const std::exception&) {
        return std::nullopt;
      }
    };
    place.Move = [weak, target](std::tuple<int, int, int, int> to) {
      auto [left, top, width, height] = to;
      auto running = Running(weak);
      running->Connection().Call(
          "Browser.setWindowBounds",
          {{"windowId", WindowOf(*running, target).at("windowId")},
           {"bounds", {{"left", left}, {"top", top}, {"width", width}, {"height", height}}}});
    };
    return place;
  }

 private:
  std::unique_ptr<IBrowserEngine> engine_;
  com::ComPtr<dom::IWebBrowser2> browser_;
  // The Chromium showing this window on the desktop; none when headless.
  std::shared_ptr<chromium::TChromium> shown_;
  std::shared_ptr<TCloseWatch> watch_;
  chromium::TConnection::SubscriptionId subscription_ = 0;
};

class TEngineWindowFactory final : public IWindowFactory {
 public:
  TEngineWindowFactory(EngineKind kind, TEngineOptions options)
      : kind_(kind), options_(std::move(options)) {
    if (kind_ == EngineKind::Chromium && !options_.chromium)
      options_.chromium = LaunchChromium(options_);
  }

  std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) override {
    auto window = std::make_unique<TEngineWindow>(kind_, loop, options_);
    if (!closedStartPages_.exchange(true) && kind_ == EngineKind::Chromium && !options_.headless)
      CloseStartPages(window->TargetId());
    return window;
  }

 private:
  // Chromium opens a page of its own when it starts; once the session's
  // first tab is there, that page goes, so that only the user's pages show.
  void CloseStartPages(const std::string& first) {
    auto& connection = options_.chromium->Connection();
    try {
      auto targets = connection.Call("Target.getTargets");
      for (const auto& target : targets.value("targetInfos", chromium::Json::array())) {
        std::string id = target.value("targetId", std::string());
        if (target.value("type", std::string()) == "page" && id != first)
          chromium::ClosePage(connection, id);
      }
    } catch (const std::exception&) {
      // Chromium went away meanwhile: the session hears it from the windows.
    }
  }

  EngineKind kind_;
  TEngineOptions options_;
  std::atomic<bool> closedStartPages_{false};
};

}  // namespace

std::unique_ptr<IWindowFactory> MakeWindowFactory(EngineKind kind, TEngineOptions options) {
  return std::make_unique<TEngineWindowFactory>(kind, std::move(options));
}

}  // namespace pelmora::host
