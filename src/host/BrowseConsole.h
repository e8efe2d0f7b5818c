#pragma once
// The line console of `pelmora browse`: one command per line, read from the
// terminal or a script, each run on the current window (BrowseSession.h).
// Words are separated by blanks; a word in double quotes may hold blanks
// (\" and \\ inside quotes stand for " and \). Lines starting with "#" are
// comments.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/BrowseSession.h"
#include "host/ScanOutput.h"

namespace pelmora::host {

// Splits a console line into words; throws CommandError on an open quote.
std::vector<std::string> SplitConsoleLine(const std::string& line);

class TBrowseConsole {
 public:
  using Words = std::vector<std::string>;
  using Handler = std::function<void(const Words& args)>;

  explicit TBrowseConsole(TBrowseSession& session);

  // Adds or replaces a command (the dialogs and the toolbar's actions bring theirs).
  void AddCommand(const std::string& name, const std::string& usage, const std::string& help,
                  std::size_t minArgs, Handler handler);
  // Adds what `show` prints after the page's forms.
  void AddShowPart(std::function<void(TSessionOutput& out)> part) {
    showParts_.push_back(std::move(part));
  }

  // Runs one line's command; false after `quit`. `echo` prints the command
  // before it runs (scripts). A failed command prints "error: ..." and
  // counts as a failure; the console goes on.
  bool RunLine(const std::string& line, bool echo);
  // How many commands failed so far.
  int Failures() const { return failures_; }
  // One line per command: usage and what it does.
  std::string Help() const;
  // The line of the running command after its name, as typed.
  const std::string& RestOfLine() const { return rest_; }

 private:
  struct Command {
    std::string usage;
    std::string help;
    std::size_t minArgs;
    Handler handler;
  };
  // False after `quit`.
  bool Execute(const Words& words);
  void AddPageCommands();
  void AddSessionCommands();
  void Show(TSecretValues secrets);

  TBrowseSession& session_;
  std::map<std::string, Command> commands_;
  std::vector<std::function<void(TSessionOutput& out)>> showParts_;
  std::string rest_;
  int failures_ = 0;
};

}  // namespace pelmora::host
