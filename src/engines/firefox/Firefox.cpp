#include "engines/firefox/Firefox.h"

namespace pelmora::firefox {

namespace {
// Firefox takes several seconds to start on a loaded machine.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kCloseGrace = std::chrono::milliseconds(3000);

// The events every tab follows; each tab takes those of its own contexts.
const char* const kEvents[] = {
    "browsingContext.contextCreated",    "browsingContext.contextDestroyed",
    "browsingContext.navigationStarted", "browsingContext.fragmentNavigated",
    "browsingContext.domContentLoaded",  "browsingContext.load",
    "browsingContext.navigationFailed",  "browsingContext.navigationCommitted",
    "network.beforeRequestSent",         "network.responseCompleted",
    "network.fetchError",                "network.responseStarted",
    "script.message",
    "script.realmCreated",               "script.realmDestroyed",
    "log.entryAdded",
};
}  // namespace

std::shared_ptr<TFirefox> TFirefox::Launch(const TLaunchOptions& options) {
  std::shared_ptr<TFirefox> firefox(new TFirefox());
  firefox->process_ = std::make_unique<TFirefoxProcess>(options);
  try {
    firefox->connection_ = ConnectBidi(firefox->process_->ListeningAddress(kStartTimeout));
    auto session = firefox->connection_->Call(
        "session.new",
        {{"capabilities",
          {{"alwaysMatch", {{"unhandledPromptBehavior", {{"default", "ignore"}}}}}}}},
        {}, kStartTimeout);
    firefox->version_ = session["capabilities"].value("browserVersion", std::string());
    Json events = Json::array();
    for (const char* event : kEvents) events.push_back(event);
    firefox->connection_->Call("session.subscribe", {{"events", events}});
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("Firefox did not start: ") + error.what());
  }
  return firefox;
}

TFirefox::~TFirefox() {
  bool asked = false;
  // A temporary profile keeps nothing that a clean close would save, so the
  // browser is ended at once.
  if (process_ && process_->TemporaryProfile()) {
    process_->Kill();
  } else if (connection_ && !connection_->Closed()) {
    try {
      connection_->Call("browser.close", Json::object(), {}, std::chrono::seconds(2));
      asked = true;
    } catch (const TConnectionClosed&) {
      asked = true;  // it closed the connection on its way out
    } catch (const std::exception&) {
      // Already going, or not answering: the process is ended below.
    }
  }
  if (process_) process_->Stop(asked ? kCloseGrace : std::chrono::milliseconds(0));
  connection_.reset();
  process_.reset();
}

}  // namespace pelmora::firefox
