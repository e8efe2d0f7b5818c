// Browser windows of any engine: each window has an engine of its own on its
// thread. Chromium's and Firefox's windows are tabs of one running browser
// that the factory starts and every window shares; with windows on a
// desktop, the window manager finds a tab's window by the browser's process
// and by the rectangle the browser reports for it.
#include "engines/chromium/Chromium.h"
#include "engines/chromium/ChromiumProcess.h"
#include "engines/firefox/Firefox.h"
#include "host/WindowFactory.h"

namespace pelmora::host {

namespace {

using Bounds = std::optional<std::tuple<int, int, int, int>>;
// Where a tab (by its target) is on the desktop; none when headless.
using Placer = std::function<std::optional<IBrowserWindow::TDesktopPlace>(const std::string&)>;

Bounds BoundsOf(const remote::Json& rectangle, const char* left, const char* top) {
  return std::tuple{rectangle.value(left, 0), rectangle.value(top, 0),
                    rectangle.value("width", 0), rectangle.value("height", 0)};
}

Placer ChromiumPlacer(const std::shared_ptr<chromium::TChromium>& chromium) {
  std::weak_ptr<chromium::TChromium> weak = chromium;
  int pid = chromium->Process().Pid();
  return [weak, pid](const std::string& target) {
    IBrowserWindow::TDesktopPlace place{pid, "chromium", [weak, target]() -> Bounds {
                                          auto chromium = weak.lock();
                                          if (!chromium) return std::nullopt;
                                          try {
                                            auto window = chromium->Connection().Call(
                                                "Browser.getWindowForTarget",
                                                {{"targetId", target}});
                                            return BoundsOf(window.at("bounds"), "left", "top");
                                          } catch (const std::exception&) {
                                            return std::nullopt;
                                          }
                                        }};
    return std::optional(place);
  };
}

// Firefox tells each top-level context's client window, and each client
// window's rectangle.
Placer FirefoxPlacer(const std::shared_ptr<firefox::TFirefox>& firefox) {
  std::weak_ptr<firefox::TFirefox> weak = firefox;
  int pid = firefox->Process().Pid();
  return [weak, pid](const std::string& context) {
    IBrowserWindow::TDesktopPlace place{pid, "firefox", [weak, context]() -> Bounds {
                                          auto firefox = weak.lock();
                                          if (!firefox) return std::nullopt;
                                          try {
                                            auto& bidi = firefox->Connection();
                                            auto tree = bidi.Call(
                                                "browsingContext.getTree",
                                                {{"root", context}, {"maxDepth", 0}});
                                            auto window = tree.at("contexts")
                                                              .at(0)
                                                              .value("clientWindow", std::string());
                                            auto windows = bidi.Call("browser.getClientWindows",
                                                                     remote::Json::object());
                                            for (const auto& each : windows.at("clientWindows"))
                                              if (each.value("clientWindow", std::string()) ==
                                                  window)
                                                return BoundsOf(each, "x", "y");
                                          } catch (const std::exception&) {
                                          }
                                          return std::nullopt;
                                        }};
    return std::optional(place);
  };
}

class TEngineWindow final : public IBrowserWindow {
 public:
  TEngineWindow(EngineKind kind, win::TMessageLoop& loop, const TEngineOptions& options,
                Placer placer)
      : engine_(MakeBrowserEngine(kind, loop, options)),
        browser_(engine_->CreateBrowser()),
        placer_(std::move(placer)) {}

  com::ComPtr<dom::IWebBrowser2> Browser() override { return browser_; }
  bool WaitUntilIdle(std::chrono::milliseconds timeout) override {
    return engine_->WaitUntilIdle(timeout);
  }
  std::u16string LoadError() override { return engine_->LoadError(browser_); }
  std::string TargetId() override { return engine_->TargetId(browser_); }

  std::optional<TDesktopPlace> DesktopPlace() override {
    std::string target = TargetId();
    if (!placer_ || target.empty()) return std::nullopt;
    return placer_(target);
  }

 private:
  std::unique_ptr<IBrowserEngine> engine_;
  com::ComPtr<dom::IWebBrowser2> browser_;
  Placer placer_;
};

class TEngineWindowFactory final : public IWindowFactory {
 public:
  TEngineWindowFactory(EngineKind kind, TEngineOptions options)
      : kind_(kind), options_(std::move(options)) {
    if (kind_ == EngineKind::Chromium && !options_.chromium)
      options_.chromium = LaunchChromium(options_.headless);
    if (kind_ == EngineKind::Firefox && !options_.firefox)
      options_.firefox = LaunchFirefox(options_.headless);
    if (options_.headless) return;
    if (kind_ == EngineKind::Chromium) placer_ = ChromiumPlacer(options_.chromium);
    if (kind_ == EngineKind::Firefox) placer_ = FirefoxPlacer(options_.firefox);
  }

  std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) override {
    return std::make_unique<TEngineWindow>(kind_, loop, options_, placer_);
  }

 private:
  EngineKind kind_;
  TEngineOptions options_;
  Placer placer_;
};

}  // namespace

std::unique_ptr<IWindowFactory> MakeWindowFactory(EngineKind kind, TEngineOptions options) {
  return std::make_unique<TEngineWindowFactory>(kind, std::move(options));
}

}  // namespace pelmora::host
