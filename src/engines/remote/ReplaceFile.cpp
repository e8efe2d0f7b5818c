/*
 * Writes the whole text to a side file named after the target plus ".pelmora", closes it, then
 * renames it over the target; on any failure the side file is removed and false is returned.
 */
#include "engines/remote/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace pelmora::remote {

bool ReplaceFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temporary = file;
  temporary += ".pelmora";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                static_cast<ssize_t>(text.size());
  // A failed close also counts as a failed write, so no rename follows it.
  if (fd >= 0 && ::close(fd) != 0) written = false;
  std::error_code error;
  if (written) std::filesystem::rename(temporary, file, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace pelmora::remote
