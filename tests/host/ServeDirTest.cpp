// `pelmora serve-dir`: the demo site's server. It serves the folder's files
// on 127.0.0.1, answers a POST with the page itself, refuses paths that climb
// out of the folder, and stops cleanly on SIGTERM.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "host/RunProgram.h"
#include "host/SiteServer.h"

namespace {

using namespace std::chrono_literals;
using pelmora::test::RunPelmora;

const std::string kSite = std::string(PELMORA_TEST_DATA) + "/../../data/demo/site";

class Server : public pelmora::test::TSiteServer {
 public:
  using TSiteServer::TSiteServer;

  // The status line of a raw GET of `path`, sent as it is.
  std::string StatusOf(const std::string& path) const {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return "no connection";
    std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    (void)::send(fd, request.data(), request.size(), 0);
    char buffer[512] = {};
    ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
    ::close(fd);
    std::string answer(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return answer.substr(0, answer.find("\r\n"));
  }
};

TEST(ServeDirCommand, ServesTheFolderOnLoopbackAndStopsOnSigterm) {
  Server server(kSite);
  ASSERT_GT(server.port(), 0);
  auto run = RunPelmora({"scan", "--json", server.address() + "/login.html"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto forms = nlohmann::json::parse(run.out)["forms"];
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]["action"], server.address() + "/welcome.html");
  EXPECT_EQ(server.StatusOf("/"), "HTTP/1.1 200 OK");  // the folder's index.html
  int status = server.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ServeDirCommand, RefusesWhatIsNotAFileOfTheFolder) {
  Server server(kSite + "/..");
  ASSERT_GT(server.port(), 0);
  for (const char* path : {"/../../CMakeLists.txt", "/site/../../README.md",
                           "/%2e%2e/%2e%2e/README.md", "/nothing.html", "/site"}) {
    std::string status = server.StatusOf(path);
    EXPECT_EQ(status.rfind("HTTP/1.1 4", 0), 0u) << path << ": " << status;
  }
  EXPECT_EQ(server.StatusOf("/site/login.html"), "HTTP/1.1 200 OK");
}

// A user who starts Pelmora from the menu never ran `pelmora register`: the
// first session registers its own module, and the next finds it there.
TEST(BrowseCommand, RegistersItsOwnBrowserHelperOnFirstUse) {
  pelmora::test::TempDir dir;
  std::string registry = (dir.path() / "registry").string();
  auto first = RunPelmora({"browse", "--registry", registry}, "quit\n");
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("registered "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("libpelmora.so in " + registry), std::string::npos) << first.out;
  auto second = RunPelmora({"browse", "--registry", registry}, "quit\n");
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out.find("registered "), std::string::npos) << second.out;
}

// A Wayland session without Xwayland: the bar could not dock, and the
// session says what to install in one line.
TEST(BrowseCommand, AWaylandSessionWithoutXwaylandSaysWhatToInstall) {
  pelmora::test::TempDir dir;
  auto run = pelmora::test::RunProgram(
      PELMORA_PROGRAM, {"browse", "--registry", (dir.path() / "registry").string(), "--script", "/dev/null"},
      {{"WAYLAND_DISPLAY", "wayland-9"}, {"DISPLAY", std::nullopt}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("install it (Debian: apt install xwayland)"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
