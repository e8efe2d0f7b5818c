#pragma once
// The navigation events of a test browser as lines ("BeforeNavigate2 URL",
// "NavigateError URL CODE", ...), the last post data, and a switch that
// cancels the next navigation. Fixtures derive from it, listen once their
// browser exists and stop before the browser goes.
#include <string>
#include <vector>

#include "platform/com/WideText.h"
#include "platform/dom/Browser.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"

namespace pelmora::testing {

class TNavigationLog {
 public:
  std::vector<std::string> log;
  com::Variant lastPostData;
  bool cancelNext = false;

 protected:
  void Listen(const com::ComPtr<dom::IWebBrowser2>& browser) {
    using com::Variant;
    events_ = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
    auto note = [this](const char* name) {
      return [this, name](std::span<Variant> args) {
        std::string line = name;
        if (args.size() >= 2 && args[1].type() == com::VarType::String)
          line += " " + com::ToUtf8(args[1].asString());
        if (std::string(name) == "NewWindow2") line += " " + com::ToUtf8(args[2].asString());
        log.push_back(line);
        return Variant();
      };
    };
    events_->Route(dom::DISPID_BEFORENAVIGATE2, [this, note](std::span<Variant> args) {
      note("BeforeNavigate2")(args);
      lastPostData = args[4];
      if (cancelNext) {
        args[6] = Variant(true);
        cancelNext = false;
      }
      return Variant();
    });
    events_->Route(dom::DISPID_NAVIGATECOMPLETE2, note("NavigateComplete2"));
    events_->Route(dom::DISPID_DOCUMENTCOMPLETE, note("DocumentComplete"));
    events_->Route(dom::DISPID_DOWNLOADCOMPLETE, note("DownloadComplete"));
    events_->Route(dom::DISPID_NEWWINDOW2, note("NewWindow2"));
    events_->Route(dom::DISPID_NAVIGATEERROR, [this](std::span<Variant> args) {
      log.push_back("NavigateError " + com::ToUtf8(args[1].asString()) + " " +
                    std::to_string(args[3].asInt32()));
      return Variant();
    });
    events_->Connect(com::ComPtr<com::IUnknown>(browser.get()));
  }
  void StopListening() {
    if (events_) events_->Disconnect();
  }

 private:
  com::ComPtr<dom::TEventSink> events_;
};

}  // namespace pelmora::testing
