// Browser windows of Chromium with a window on the desktop: one Chromium
// for the session, one tab per window, each tab driven from its window's
// thread. The window manager finds the tab's window by the process and by
// the rectangle Chromium reports for the tab's window.
#include "engines/chromium/Browser.h"
#include "engines/chromium/Chromium.h"
#include "engines/chromium/ChromiumProcess.h"
#include "engines/chromium/Tab.h"
#include "host/WindowFactory.h"
#include "host/engine/BrowserEngine.h"

namespace pelmora::host {

namespace {

class TChromiumWindow final : public IBrowserWindow {
 public:
  TChromiumWindow(win::TMessageLoop& loop, std::shared_ptr<chromium::TChromium> chromium)
      : chromium_(chromium),
        engine_(MakeBrowserEngine(EngineKind::Chromium, loop,
                                  TEngineOptions{.headless = false, .chromium = chromium})),
        browser_(engine_->CreateBrowser()) {}

  com::ComPtr<dom::IWebBrowser2> Browser() override { return browser_; }
  bool WaitUntilIdle(std::chrono::milliseconds timeout) override {
    return engine_->WaitUntilIdle(timeout);
  }
  std::u16string LoadError() override { return engine_->LoadError(browser_); }

  std::optional<TDesktopPlace> DesktopPlace() override {
    auto* browser = static_cast<chromium::TBrowser*>(browser_.get());
    if (!browser->Tab()) return std::nullopt;
    std::string target = browser->Tab()->Target().targetId;
    std::weak_ptr<chromium::TChromium> weak = chromium_;
    TDesktopPlace place;
    place.Pid = chromium_->Process().Pid();
    place.ClassName = "chromium";
    place.Bounds = [weak, target]() -> std::optional<std::tuple<int, int, int, int>> {
      auto chromium = weak.lock();
      if (!chromium) return std::nullopt;
      try {
        auto window =
            chromium->Connection().Call("Browser.getWindowForTarget", {{"targetId", target}});
        const auto& bounds = window.at("bounds");
        return std::tuple{bounds.value("left", 0), bounds.value("top", 0), bounds.value("width", 0),
                          bounds.value("height", 0)};
      } catch (const std::exception&) {
        return std::nullopt;
      }
    };
    return place;
  }

 private:
  std::shared_ptr<chromium::TChromium> chromium_;
  std::unique_ptr<IBrowserEngine> engine_;
  com::ComPtr<dom::IWebBrowser2> browser_;
};

class TChromiumWindowFactory final : public IWindowFactory {
 public:
  TChromiumWindowFactory() {
    chromium::TLaunchOptions launch;
    launch.headless = false;
    launch.profileDirectory = chromium::UserProfileDirectory();
    // Our bar docks to the tab's window through the X window manager.
    launch.extraArguments = {"--ozone-platform=x11"};
    chromium_ = chromium::TChromium::Launch(launch);
  }
  std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) override {
    return std::make_unique<TChromiumWindow>(loop, chromium_);
  }

 private:
  std::shared_ptr<chromium::TChromium> chromium_;
};

}  // namespace

std::unique_ptr<IWindowFactory> MakeChromiumWindowFactory() {
  return std::make_unique<TChromiumWindowFactory>();
}

}  // namespace pelmora::host
