/*
 * Locates and writes a libpq password file beside a vault's working copy, and tells whether a
 * connection address already names its own password. The writer builds one wildcard line, writes
 * it to a sibling temporary file with owner-only mode, syncs it, then renames it over the target,
 * so readers see either the old file or the whole new one.
 */
#include "manager/ServerPassword.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sodium.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace pelmora::manager {

std::string ServerPasswordFileOf(const std::string& vaultPath) { return vaultPath + ".pgpass"; }

void WriteServerPasswordFile(const std::string& path, const std::string& password) {
  if (password.empty()) throw std::runtime_error("the server's password file holds no password");
  // One line that fits every host, port, database and user; ':' and '\'
  // are escaped as the format asks.
  std::string line = "*:*:*:*:";
  for (char c : password) {
    // Each ':' or '\' gets a backslash before it, so "a:b" becomes the line "*:*:*:*:a\:b".
    if (c == ':' || c == '\\') line += '\\';
    line += c;
  }
  line += '\n';
  std::string temporary = path + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                 ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  // The escaped copy is wiped before either outcome, including the throw below.
  sodium_memzero(line.data(), line.size());
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

bool AddressCarriesPassword(const std::string& address) {
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(PQconninfoParse(address.c_str(), &error),
                                                                         PQconninfoFree);
  if (error) PQfreemem(error);
  // PQconninfoParse gives null for an address it cannot parse.
  if (!options) return false;  // the connection itself will say what is wrong with it
  for (auto* option = options.get(); option->keyword; ++option) {
    if (std::string(option->keyword) == "password" && option->val && *option->val) return true;
  }
  return false;
}

}  // namespace pelmora::manager
