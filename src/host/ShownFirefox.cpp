// Firefox tells each top-level context's client window, and each client
// window's outer rectangle (the window manager's frame included);
// browser.setClientWindowState moves one.
#include "engines/firefox/Firefox.h"
#include "host/ShownBrowser.h"
#include "host/TabCloseWatch.h"

namespace pelmora::host {

namespace {

// The client window showing the context, as browser.getClientWindows tells it.
firefox::Json WindowOf(firefox::TFirefox& firefox, const std::string& context) {
  // Takes two round trips. getTree with maxDepth 0 gives the context's own entry, and its
  // clientWindow id is then matched among all client windows. No entry makes at(0) raise, and no
  // match raises the runtime_error below.
  auto& bidi = firefox.Connection();
  auto tree = bidi.Call("browsingContext.getTree", {{"root", context}, {"maxDepth", 0}});
  std::string window = tree.at("contexts").at(0).value("clientWindow", std::string());
  auto windows = bidi.Call("browser.getClientWindows", firefox::Json::object());
  for (const auto& each : windows.at("clientWindows"))
    if (each.value("clientWindow", std::string()) == window) return each;
  throw std::runtime_error("Firefox shows no window for the tab");
}

class TShownFirefox final : public IShownBrowser {
 public:
  explicit TShownFirefox(std::shared_ptr<firefox::TFirefox> firefox)
      : firefox_(std::move(firefox)) {}

  // The callbacks keep only a weak pointer and the context. After Firefox is gone, Bounds answers
  // nullopt and Move raises Running's "Firefox is gone".
  IBrowserWindow::TDesktopPlace Place(const std::string& context) override {
    std::weak_ptr<firefox::TFirefox> weak = firefox_;
    IBrowserWindow::TDesktopPlace place;
    place.Pid = firefox_->Process().Pid();
    place.ClassName = "firefox";
    // Firefox tells its windows' outer rectangles, frame included.
    place.FramedBounds = true;
    place.Bounds = [weak, context]() -> std::optional<std::tuple<int, int, int, int>> {
      try {
        auto window = WindowOf(*Running(weak, "Firefox"), context);
        // Firefox's x and y become left and top; any member it leaves out reads as 0. Any failure,
        // including no matching window, gives nullopt.
        return std::tuple{window.value("x", 0), window.value("y", 0), window.value("width", 0),
                          window.value("height", 0)};
      } catch (const std::exception&) {
        return std::nullopt;
      }
    };
    place.Move = [weak, context](std::tuple<int, int, int, int> to) {
      auto [left, top, width, height] = to;
      auto running = Running(weak, "Firefox");
      // The window is looked up again on every move, and any failure raises. Every move also sends
      // the state "normal" together with the rectangle.
      running->Connection().Call(
          "browser.setClientWindowState",
          {{"clientWindow", WindowOf(*running, context).at("clientWindow")},
           {"state", "normal"},
           {"x", left},
           {"y", top},
           {"width", width},
           {"height", height}});
    };
    return place;
  }

  std::function<void()> WatchClosed(const std::string& context,
                                    std::function<void()> closed) override {
    return WatchTabClosed(
        firefox_->Connection(),
        [context](const std::string& method, const firefox::Json& params) {
          // A single event kind, contextDestroyed, ends the tab, and only for this very context.
          return method == "browsingContext.contextDestroyed" &&
                 params.value("context", std::string()) == context;
        },
        std::move(closed));
  }

  void CloseStartPages(const std::string& first) override {
    auto& bidi = firefox_->Connection();
    // With no root, getTree lists the top-level contexts, and maxDepth 0 leaves out their
    // children. Every one but first is closed; unlike Chromium, there is no type filter.
    auto tree = bidi.Call("browsingContext.getTree", {{"maxDepth", 0}});
    for (const auto& context : tree.value("contexts", firefox::Json::array())) {
      std::string id = context.value("context", std::string());
      if (id != first) bidi.Call("browsingContext.close", {{"context", id}});
    }
  }

 private:
  std::shared_ptr<firefox::TFirefox> firefox_;
};

}  // namespace

std::shared_ptr<IShownBrowser> ShownFirefox(std::shared_ptr<firefox::TFirefox> firefox) {
  return std::make_shared<TShownFirefox>(std::move(firefox));
}

}  // namespace pelmora::host
