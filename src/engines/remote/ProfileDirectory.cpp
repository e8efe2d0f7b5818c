#include "engines/remote/ProfileDirectory.h"

#include <stdexcept>

#include "engines/remote/OwnedProcess.h"

namespace pelmora::remote {

TProfileDirectory::TProfileDirectory(const std::string& browser, const std::string& name,
                                     std::filesystem::path configured)
    : path_(std::move(configured)) {
  try {
    if (path_.empty()) {
      path_ = MakeTemporaryDirectory("pelmora-" + name);
      temporary_ = true;
    } else {
      PreparePrivateDirectory(path_);
    }
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot start " + browser + ": no profile directory: " + error.what());
  }
}

TProfileDirectory::~TProfileDirectory() {
  std::error_code ignored;
  if (temporary_) std::filesystem::remove_all(path_, ignored);
}

}  // namespace pelmora::remote
