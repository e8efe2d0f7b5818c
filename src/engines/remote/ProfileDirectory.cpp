/*
 * Makes or prepares the profile directory at construction, rethrowing any failure as one
 * std::runtime_error that names the browser; the destructor removes the directory only when it was
 * made here as a temporary one.
 */
#include "engines/remote/ProfileDirectory.h"

#include <stdexcept>

#include "engines/remote/Leftovers.h"
#include "engines/remote/OwnedProcess.h"

namespace pelmora::remote {

TProfileDirectory::TProfileDirectory(const std::string& browser, const std::string& name,
                                     std::filesystem::path configured)
    : path_(std::move(configured)) {
  try {
    if (path_.empty()) {
      path_ = MakeTemporaryDirectory("pelmora-" + name);
      // Set only after the directory exists, so the destructor never removes a configured
      // directory.
      temporary_ = true;
      KeepTemporary(path_);
    } else {
      PreparePrivateDirectory(path_);
    }
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot start " + browser + ": no profile directory: " + error.what());
  }
}

TProfileDirectory::~TProfileDirectory() {
  if (temporary_) RemoveTemporary(path_);
}

}  // namespace pelmora::remote
