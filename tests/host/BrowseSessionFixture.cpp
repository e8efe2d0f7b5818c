#include "host/BrowseSessionFixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pelmora::test {

namespace {

using namespace std::chrono_literals;

const std::string kManager = std::string(PELMORA_BINARY_DIR) + "/src/manager/pelmora-manager";

std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kDigits[(n >> shift) & 63];
  }
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += kDigits[(n >> 18) & 63];
    text += kDigits[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

void Require(const RunResult& run, const char* what) {
  if (run.exitCode != 0) throw std::runtime_error(std::string(what) + " failed: " + run.err);
}

}  // namespace

TBrowseSessionFixture::TBrowseSessionFixture() {
  registry_ = (dir_.path() / "registry").string();
  vault_ = (dir_.path() / "vault.db").string();
  socket_ = (dir_.path() / "run" / "manager.sock").string();
  password_ = (dir_.path() / "password").string();
  std::ofstream(password_) << "correct horse battery staple\n";
  ::chmod(password_.c_str(), 0600);
  Require(Manager({"init", "--password-file", password_, "--kdf-ops", "1", "--kdf-mem-kib", "8"}),
          "init");
  Require(RunProgram(PELMORA_PROGRAM, {"register", "--registry", registry_}), "register");
}

TBrowseSessionFixture::~TBrowseSessionFixture() {
  if (manager_ <= 0) return;
  ::kill(manager_, SIGCONT);
  ::kill(manager_, SIGTERM);
  int status = 0;
  ::waitpid(manager_, &status, 0);
}

std::string TBrowseSessionFixture::Page(const std::string& name) {
  return "file://" +
         std::filesystem::canonical(std::string(PELMORA_TEST_DATA) + "/browse/" + name).string();
}

RunResult TBrowseSessionFixture::Manager(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--vault", vault_, "--socket", socket_};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(kManager, all);
}

void TBrowseSessionFixture::StoreCard(
    const std::string& page, const std::string& action,
    const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string card =
      R"({"cards":[{"url":")" + action + R"(","method":"post","active":true,"fields":[)";
  int position = 0;
  for (const auto& [name, value] : fields) {
    if (position > 0) card += ",";
    // Stored fields keep their input type; the pages name their password fields so.
    std::string type = name.find("password") != std::string::npos ? "password" : "text";
    card += R"({"position":)" + std::to_string(position++) + R"(,"name":")" + name +
            R"(","tag":"input","fieldType":")" + type + R"(","value":")" + value + R"("})";
  }
  card += "]}]}";
  RunResult encoded =
      RunProgram(PELMORA_PROGRAM, {"stream", "encode", "--kind", "formset"}, {}, card);
  Require(encoded, "stream encode");
  Import(R"({"format":"pelmora-vault","version":1,"records":[{"kind":"form","key":")" + page +
         R"(","name":"Stored","url":")" + page + R"(","data":")" + Base64(encoded.out) +
         R"(","defaults":["*"]}]})");
}

void TBrowseSessionFixture::Import(const std::string& json) {
  std::string file = (dir_.path() / "import.json").string();
  std::ofstream(file) << json;
  Require(Manager({"import", file, "--password-file", password_}), "import");
}

void TBrowseSessionFixture::StartManager() {
  std::vector<std::string> args = {kManager,   "--vault",         vault_,
                                   "--socket", socket_,           "serve",
                                   "--unlock", "--password-file", password_};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (::posix_spawn(&manager_, kManager.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start the manager");
  for (int i = 0; i < 400 && !std::filesystem::exists(socket_); ++i)
    std::this_thread::sleep_for(25ms);
}

std::vector<std::string> TBrowseSessionFixture::BrowseArguments(
    const std::string& callTimeout) const {
  return {"browse", "--registry", registry_, "--socket", socket_, "--call-timeout", callTimeout};
}

RunResult TBrowseSessionFixture::Browse(const std::string& script, const std::string& callTimeout) {
  std::string file = (dir_.path() / "session.script").string();
  std::ofstream(file) << script;
  auto args = BrowseArguments(callTimeout);
  // The console session, whether or not the tests run on a display.
  args.insert(args.end(), {"--presenter", "console", "--engine", "native", "--script", file});
  return RunProgram(PELMORA_PROGRAM, args);
}

}  // namespace pelmora::test
