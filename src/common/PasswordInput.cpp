/*
 * Reads a master password from a file path, an already open descriptor or the controlling
 * terminal, in that order of preference. Each source yields one line through ReadLine. ReadLine
 * reads one byte at a time, so it never takes bytes past the newline from a shared descriptor.
 * Prompt switches terminal echo off around the read and then restores the saved settings.
 */
#include "common/PasswordInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pelmora {

namespace {

// Reads up to the first newline or the end.
std::string ReadLine(int fd, const std::string& what) {
  std::string line;
  char c = 0;
  for (;;) {
    ssize_t n = ::read(fd, &c, 1);
    // A read interrupted by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot read the password from " + what + ": " + std::strerror(errno));
    if (n == 0 || c == '\n') break;
    line.push_back(c);
  }
  // Drops a trailing carriage return, so a line ending in CR LF yields the same password as one
  // ending in LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string Prompt(int tty, const char* prompt) {
  termios saved{};
  // If the descriptor is not a terminal, tcgetattr fails and the prompt goes ahead with echo
  // untouched.
  bool echoOff = ::tcgetattr(tty, &saved) == 0;
  if (echoOff) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  [[maybe_unused]] auto w1 = ::write(tty, prompt, std::strlen(prompt));
  std::string line = ReadLine(tty, "the terminal");
  if (echoOff) ::tcsetattr(tty, TCSAFLUSH, &saved);
  [[maybe_unused]] auto w2 = ::write(tty, "\n", 1);
  return line;
}

}  // namespace

std::string ReadPassword(const PasswordSource& source, const char* prompt, bool confirm) {
  if (!source.file.empty()) {
    int fd = ::open(source.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + source.file + ": " + std::strerror(errno));
    std::string password = ReadLine(fd, source.file);
    ::close(fd);
    return password;
  }
  // A given file wins over a descriptor; the descriptor is read here but not closed.
  if (source.fd) return ReadLine(*source.fd, "descriptor " + std::to_string(*source.fd));
  int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) throw std::runtime_error("no password given: use a terminal, --password-file or --password-fd");
  std::string password = Prompt(tty, prompt);
  // On a mismatch the terminal is closed before raising.
  if (confirm && Prompt(tty, "Repeat the password: ") != password) {
    ::close(tty);
    throw std::runtime_error("the two passwords differ");
  }
  ::close(tty);
  return password;
}

}  // namespace pelmora
