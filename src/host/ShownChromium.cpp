// Chromium tells the window of a tab (its target) with
// Browser.getWindowForTarget and moves it with Browser.setWindowBounds.
#include "engines/chromium/Chromium.h"
#include "engines/chromium/Targets.h"
#include "host/ShownBrowser.h"
#include "host/TabCloseWatch.h"

namespace pelmora::host {

namespace {

// Asks Chromium afresh on each call for the window holding the target. The answer carries both
// "windowId" and "bounds", which Place's two callbacks read.
chromium::Json WindowOf(chromium::TChromium& chromium, const std::string& target) {
  return chromium.Connection().Call("Browser.getWindowForTarget", {{"targetId", target}});
}

class TShownChromium final : public IShownBrowser {
 public:
  explicit TShownChromium(std::shared_ptr<chromium::TChromium> chromium)
      : chromium_(std::move(chromium)) {}

  // The callbacks keep only a weak pointer and the target, so a kept place does not hold Chromium
  // alive. Once Chromium is gone, Bounds answers nullopt, while Move raises Running's "Chromium is
  // gone".
  IBrowserWindow::TDesktopPlace Place(const std::string& target) override {
    std::weak_ptr<chromium::TChromium> weak = chromium_;
    IBrowserWindow::TDesktopPlace place;
    // Pid and ClassName are read once, here; only Bounds and Move reach the browser later.
    place.Pid = chromium_->Process().Pid();
    place.ClassName = "chromium";
    place.Bounds = [weak, target]() -> std::optional<std::tuple<int, int, int, int>> {
      try {
        chromium::Json window = WindowOf(*Running(weak, "Chromium"), target);
        const chromium::Json& bounds = window.at("bounds");
        // Any missing bound reads as 0. A missing "bounds" member, or any exception from the call,
        // falls to the catch and gives nullopt.
        return std::tuple{bounds.value("left", 0), bounds.value("top", 0), bounds.value("width", 0),
                          bounds.value("height", 0)};
      } catch (const std::exception&) {
        return std::nullopt;
      }
    };
    place.Move = [weak, target](std::tuple<int, int, int, int> to) {
      auto [left, top, width, height] = to;
      auto running = Running(weak, "Chromium");
      // The window id is looked up again on every move. Unlike Bounds, any failure here raises to
      // the caller.
      running->Connection().Call(
          "Browser.setWindowBounds",
          {{"windowId", WindowOf(*running, target).at("windowId")},
           {"bounds", {{"left", left}, {"top", top}, {"width", width}, {"height", height}}}});
    };
    return place;
  }

  std::function<void()> WatchClosed(const std::string& target,
                                    std::function<void()> closed) override {
    return WatchTabClosed(
        chromium_->Connection(),
        [target](const std::string& method, const chromium::Json& params) {
          // Either a detach or a destroy event ends the tab, but only when it names this target.
          return (method == "Target.detachedFromTarget" || method == "Target.targetDestroyed") &&
                 params.value("targetId", std::string()) == target;
        },
        std::move(closed));
  }

  void CloseStartPages(const std::string& first) override {
    auto& connection = chromium_->Connection();
    auto targets = connection.Call("Target.getTargets");
    // Closes every "page" target except first; other target types stay. An answer without
    // "targetInfos" closes nothing.
    for (const auto& target : targets.value("targetInfos", chromium::Json::array())) {
      std::string id = target.value("targetId", std::string());
      if (target.value("type", std::string()) == "page" && id != first)
        chromium::ClosePage(connection, id);
    }
  }

 private:
  std::shared_ptr<chromium::TChromium> chromium_;
};

}  // namespace

std::shared_ptr<IShownBrowser> ShownChromium(std::shared_ptr<chromium::TChromium> chromium) {
  return std::make_shared<TShownChromium>(std::move(chromium));
}

}  // namespace pelmora::host
