#pragma once
// A browsing session against a real manager in a temporary directory: the
// vault made with a password file, the module registered in a private
// registry, a manager serving the vault, and `pelmora browse --script` run
// over pages of tests/data/browse with the session's output collected.
#include <sys/types.h>

#include <string>
#include <vector>

#include "host/RunProgram.h"
#include "support/TempDir.h"

namespace pelmora::test {

class TBrowseSessionFixture {
 public:
  TBrowseSessionFixture();
  ~TBrowseSessionFixture();

  // file:// address of a page of tests/data/browse.
  static std::string Page(const std::string& name);
  // A form card stored for `page` (its action, method and fields as
  // "name=value" pairs of text inputs), default for all profiles.
  void StoreCard(const std::string& page, const std::string& action,
                 const std::vector<std::pair<std::string, std::string>>& fields);
  // Imports a JSON document into the vault (before StartManager).
  void Import(const std::string& json);
  void StartManager();
  pid_t ManagerPid() const { return manager_; }

  // The arguments of `pelmora browse` for this registry and manager.
  std::vector<std::string> BrowseArguments(const std::string& callTimeout = "2") const;
  // Runs the script (one command a line) and answers the session's output.
  RunResult Browse(const std::string& script, const std::string& callTimeout = "2");

 private:
  RunResult Manager(const std::vector<std::string>& args);

  TempDir dir_;
  std::string registry_, vault_, socket_, password_;
  pid_t manager_ = -1;
};

}  // namespace pelmora::test
