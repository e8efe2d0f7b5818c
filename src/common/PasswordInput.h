#pragma once
// Where a master password comes from: a file, an open descriptor, or the
// terminal (typed without echo). Never from the command line.
#include <optional>
#include <string>

namespace pelmora {

struct PasswordSource {
  std::string file;           // --password-file
  std::optional<int> fd;      // --password-fd
};

// The first line of the source. Raises with one line when nothing is given
// and there is no terminal, or the source cannot be read. With `confirm`, a
// terminal asks twice and raises when the two differ.
std::string ReadPassword(const PasswordSource& source, const char* prompt, bool confirm);

}  // namespace pelmora
