// The browser side talks to the manager's socket only when nobody but the
// user could have put it there: a directory of the user's own with no access
// for others, and a listener running as the user. Anything else is refused
// before a byte is sent.
#include "common/ManagerSocket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/TempDir.h"

namespace pelmora {
namespace {

constexpr uid_t kNobody = 65534;

int Listen(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4) != 0)
    return -1;
  return fd;
}

// Whether a connection waits on the listening socket.
bool ConnectionWaits(int listener) {
  pollfd poll{listener, POLLIN, 0};
  return ::poll(&poll, 1, 0) == 1;
}

class ManagerSocketTest : public ::testing::Test {
 protected:
  std::string Directory(mode_t mode) {
    std::string dir = (temp_.path() / "run").string();
    ::mkdir(dir.c_str(), 0700);
    ::chmod(dir.c_str(), mode);
    return dir;
  }
  test::TempDir temp_;
};

// The directory decides before anything connects.
TEST_F(ManagerSocketTest, ASocketInADirectoryOthersMayReachIsRefusedUntouched) {
  struct Case {
    mode_t mode;
    bool otherOwner;
    const char* reason;
  } cases[] = {
      {0755, false, "has mode 755; it must be 700"},
      {0770, false, "has mode 770; it must be 700"},
      {0700, true, "belongs to another user"},
  };
  for (const Case& c : cases) {
    test::TempDir temp;
    std::string dir = (temp.path() / "run").string();
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    std::string path = dir + "/manager.sock";
    int listener = Listen(path);
    ASSERT_GE(listener, 0);
    ::chmod(dir.c_str(), c.mode);
    if (c.otherOwner) {
      if (::getuid() != 0) continue;  // only root can give a directory away
      ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    }
    try {
      ConnectManagerSocket(path);
      ADD_FAILURE() << "connected through " << dir;
    } catch (const EUntrustedManagerSocket& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    EXPECT_FALSE(ConnectionWaits(listener)) << c.reason;
    ::close(listener);
  }
}

TEST_F(ManagerSocketTest, TheUsersOwnListenerInAPrivateDirectoryIsTrusted) {
  std::string path = Directory(0700) + "/manager.sock";
  int listener = Listen(path);
  ASSERT_GE(listener, 0);
  int fd = ConnectManagerSocket(path);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(ConnectionWaits(listener));
  ::close(fd);
  ::close(listener);
  // Nothing listening is no manager, not a refusal.
  EXPECT_EQ(ConnectManagerSocket(Directory(0700) + "/gone.sock"), -1);
}

// A process of another user listening in the user's own directory (here:
// a child that drops to nobody between binding and listening) is refused
// after connecting, and receives nothing.
TEST_F(ManagerSocketTest, AListenerOfAnotherUserIsRefusedAndSentNothing) {
  if (::getuid() != 0) GTEST_SKIP() << "only root can start a listener of another user";
  std::string path = Directory(0700) + "/manager.sock";
  int ready[2], report[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(report), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::listen(fd, 1) != 0)
      ::_exit(2);
    char go = 1;
    if (::write(ready[1], &go, 1) != 1) ::_exit(2);
    int peer = ::accept(fd, nullptr, nullptr);
    char bytes[64];
    ssize_t got = peer < 0 ? -1 : ::read(peer, bytes, sizeof bytes);
    if (::write(report[1], &got, sizeof got) != sizeof got) ::_exit(2);
    ::_exit(0);
  }
  char go = 0;
  ASSERT_EQ(::read(ready[0], &go, 1), 1);
  try {
    ConnectManagerSocket(path);
    ADD_FAILURE() << "connected to a listener of uid " << kNobody;
  } catch (const EUntrustedManagerSocket& error) {
    EXPECT_NE(std::string(error.what()).find("runs as another user (uid 65534)"),
              std::string::npos)
        << error.what();
  }
  ssize_t got = -1;
  ASSERT_EQ(::read(report[0], &got, sizeof got), static_cast<ssize_t>(sizeof got));
  EXPECT_EQ(got, 0) << "the listener received bytes";
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {ready[0], ready[1], report[0], report[1]}) ::close(fd);
}

}  // namespace
}  // namespace pelmora
