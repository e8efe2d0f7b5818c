/*
 * Places the address file and the launcher page in the socket's directory and writes both through
 * WritePrivateFile, which writes a ".new" file and renames it over the target. The launcher
 * refreshes to the escaped address at once and links to it as a fallback. It also asks for no
 * referrer, so the token is not passed on.
 */
#include "manager/ui/UiFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "manager/ui/Html.h"

namespace pelmora::manager::ui {

namespace {

std::string Beside(const std::string& socketPath, const char* name) {
  return (std::filesystem::path(socketPath).parent_path() / name).string();
}

}  // namespace

std::string UiAddressFile(const std::string& socketPath) {
  return Beside(socketPath, "ui-address");
}
std::string UiLauncherFile(const std::string& socketPath) {
  return Beside(socketPath, "ui-open.html");
}

void WritePrivateFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".new";
  ::unlink(temporary.c_str());
  // O_EXCL needs the stale temporary file removed just above. O_NOFOLLOW refuses a symbolic link
  // at that name.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool written =
      fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  // A short write or a failed rename removes the temporary file and throws, and the target stays
  // as it was.
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

std::string WriteLauncher(const std::string& socketPath, const std::string& address) {
  std::string path = UiLauncherFile(socketPath);
  WritePrivateFile(path,
                   "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                   "<meta name=\"referrer\" content=\"no-referrer\">"
                   "<meta http-equiv=\"refresh\" content=\"0;url=" +
                       Esc(address) +
                       "\">"
                       "<title>Pelmora Manager</title></head><body><p><a href=\"" +
                       Esc(address) + "\">Open the Pelmora Manager</a></p></body></html>\n");
  return path;
}

}  // namespace pelmora::manager::ui
