/*
 * Creates the directory that holds the vault file, its parents included.
 */
#include "manager/ManagerPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pelmora::manager {

void PrepareVaultDirectory(const std::string& vaultPath) {
  std::string dir = vaultPath.substr(0, vaultPath.rfind('/'));
  // With no '/', rfind gives npos and substr returns the whole path; "/vault" gives an empty dir;
  // both leave the disk untouched.
  if (dir.empty() || dir == vaultPath) return;
  // Parents as for mkdir -p; the last one private.
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    ::mkdir(dir.substr(0, slash).c_str(), 0755);
  }
  // Failures on parent directories are ignored, and only this last one is reported. An existing
  // directory is accepted with its mode left as it is.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot create " + dir + ": " + std::strerror(errno));
  }
}

}  // namespace pelmora::manager
