#pragma once
// A browsing session against a real manager in a temporary directory: the
// vault made with a password file, the module registered in a private
// registry, a manager serving the vault, and `pelmora browse --script` run
// over pages of tests/data/browse with the session's output collected, on
// the embedded browser or on a headless Chromium.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/RunProgram.h"
#include "support/TempDir.h"

namespace pelmora::test {

class TBrowseSessionFixture {
 public:
  // `engine` is "native", "chromium" or "firefox"; `presenter` "console" or
  // "gtk" (on the desktop the test has started); with a store address the
  // vault is a working copy of the shared vault there (created or joined).
  explicit TBrowseSessionFixture(std::string engine = "native", std::string presenter = "console",
                                 const std::string& store = {});
  ~TBrowseSessionFixture();

  // file:// address of a page of tests/data/browse.
  static std::string Page(const std::string& name);
  // One input of a stored card, at the position of its place in the card.
  struct TStoredInput {
    std::string name, value, type = "text", tag = "input";
  };
  // A form card stored under the page key `page` (its action, method "post"
  // and inputs), default for all profiles.
  void StoreCard(const std::string& page, const std::string& action,
                 const std::vector<TStoredInput>& inputs);
  // A mail card (address and subject) stored under the page key `page`,
  // default for all profiles.
  void StoreMailCard(const std::string& page, const std::string& name, const std::string& address,
                     const std::string& subject);
  // A navigation record of one step stored under the page key `page`,
  // default for all profiles: a click on the element of that tag ("a" or
  // "button") and text and address (a link's) or name and value (a button's).
  void StoreClickRecord(const std::string& page, const std::string& name, const std::string& tag,
                        const std::string& text, const std::string& value);
  // The messages the sessions handed to the mail client, one line each.
  std::vector<std::string> HandedMail();
  // Imports a JSON document into the vault (before StartManager).
  void Import(const std::string& json);
  // Serves the vault, unlocked or locked.
  void StartManager(bool unlocked = true);
  // Stops the manager as the user's session would (SIGTERM: it says OnQuit).
  void StopManager();
  // Runs a command of pelmora-manager on this vault and socket
  // ("lock", "unlock" with the password file added, ...).
  RunResult ManagerCommand(const std::string& command);
  // The vault as `pelmora-manager export` writes it (JSON on one line).
  std::string ExportedVault();
  // How many values the vault has collected from page lists (kept sealed,
  // shown nowhere else).
  std::int64_t CollectedValueCount();
  // Locks the running manager's vault, as `pelmora-manager lock` does.
  void Lock();
  // The names of the form cards stored under the page key `page`.
  std::vector<std::string> StoredCardNames(const std::string& page);
  // The form card `name` stored under the page key `page` as `pelmora
  // stream decode --kind formset` prints it; empty when there is none.
  std::string StoredCard(const std::string& page, const std::string& name);
  // The addresses of its interface that the manager opened in the user's
  // browser (OpenManager), oldest first.
  std::vector<std::string> OpenedManager();
  pid_t ManagerPid() const { return manager_; }

  // The arguments of `pelmora browse` for this registry and manager.
  std::vector<std::string> BrowseArguments(const std::string& callTimeout = "2") const;
  // Runs the script (one command a line) and answers the session's output.
  RunResult Browse(const std::string& script, const std::string& callTimeout = "2");

  // A session fed while it runs, so that a test can act between its steps.
  class TLiveSession {
   public:
    // Sends commands (each ending with a new line).
    void Send(const std::string& lines);
    // Waits until the output holds `text`; false after `seconds`. The bound
    // is generous: a browser starting on a busy machine, under the
    // sanitizers, takes its time, and a wait that holds ends at once.
    bool WaitFor(const std::string& text, int seconds = 90);
    // Where the output ends now, and the wait for `text` after that mark
    // (a session that says the same thing again).
    std::size_t Mark() const;
    bool WaitForAfter(std::size_t mark, const std::string& text, int seconds = 90);
    // Everything the session printed so far.
    std::string Output() const;
    // Ends the script and waits for the session's end.
    RunResult Finish();
    ~TLiveSession();

   private:
    friend class TBrowseSessionFixture;
    TLiveSession(pid_t pid, int script, std::string output);

    pid_t pid_;
    int script_;
    std::string output_;
  };
  std::unique_ptr<TLiveSession> BrowseLive(const std::string& callTimeout);

 private:
  RunResult Manager(const std::vector<std::string>& args);
  // Stores a record of `kind` from its JSON form (`pelmora stream`'s
  // `streamKind`), default for all profiles.
  void StoreDefaultRecord(const std::string& kind, const std::string& streamKind,
                          const std::string& page, const std::string& name,
                          const std::string& json);
  // The console session on this fixture's engine, whether or not the tests
  // run on a display, reading `script`.
  std::vector<std::string> ScriptArguments(const std::string& callTimeout,
                                           const std::string& script) const;

  // PATH with the sessions' mail client and browser first.
  std::string ClientsPath() const;

  TempDir dir_;
  std::string engine_;
  std::string presenter_;
  std::string registry_, vault_, socket_, password_;
  pid_t manager_ = -1;
};

// A suite of sessions that hold on any browser, run on the embedded browser
// and Chromium; an engine whose browser is not installed skips.
class TBrowseSessionTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
};

#define PELMORA_SESSIONS_ON_EVERY_ENGINE(Suite)                                                \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("native", "chromium", "firefox"), \
                           [](const auto& info) { return info.param; })

}  // namespace pelmora::test
