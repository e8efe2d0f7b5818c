#pragma once
// The manager's events that reached a test's window thread.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/PlmServerEvents.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::testing {

// The events that reached this thread's queue, by member number.
struct EventLog {
  com::ComPtr<TPelmoraLibIPlmServerEvents> sink = com::MakeObject<TPelmoraLibIPlmServerEvents>();
  std::vector<std::string> seen;

  EventLog() {
    sink->OnQuit = [this] { seen.push_back("quit"); };
    sink->OnLanguageChange = [this] { seen.push_back("language"); };
    sink->OnLogin = [this](bool in) { seen.push_back(in ? "login" : "logout"); };
    sink->OnLexiconChange = [this] { seen.push_back("lexicon"); };
    sink->OnDatabaseChange = [this] { seen.push_back("database"); };
  }
  ~EventLog() { sink->Disconnect(); }
  // Runs this thread's message loop until `name` was seen or time is up.
  bool WaitFor(const std::string& name, std::chrono::milliseconds within = std::chrono::seconds(5)) {
    return win::TMessageLoop::Current()->RunUntil(
        [&] { return std::find(seen.begin(), seen.end(), name) != seen.end(); }, within);
  }
};

}  // namespace pelmora::testing
