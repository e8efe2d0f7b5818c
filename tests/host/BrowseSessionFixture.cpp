/*
 * Sets up a complete browsing test environment in a temporary directory and drives it through the
 * real command-line programs. The constructor first makes a vault with a cheap key derivation and
 * registers the module in a private registry. It also installs stub mail-client and URL-opener
 * scripts that append what they are handed to log files. The Store helpers encode a record with
 * `pelmora stream encode`, wrap it in a vault document and import it, while the query helpers read
 * results back through export, the vault database or those logs. StartManager spawns the server
 * and waits for its socket; Browse runs a script file, and BrowseLive feeds a named pipe while the
 * test polls an output file.
 */
#include "host/BrowseSessionFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <utility>

#include "host/engine/BrowserEngine.h"
#include "manager/Sqlite.h"
#include "support/ServingSocket.h"
#include "support/Spawn.h"

namespace pelmora::test {

namespace {

using namespace std::chrono_literals;

// Manager binary inside the build tree; every Manager call and StartManager runs it.
const std::string kManager = std::string(PELMORA_BINARY_DIR) + "/src/manager/pelmora-manager";

// Standard base64 with the '+' and '/' alphabet and '=' padding. For example "Ma" gives n =
// 0x4D6100, which yields the digits T, W and E, then one '=', so the result is "TWE=".
std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  // Only whole three-byte groups are handled here; the condition i + 2 < size guarantees that all
  // three bytes exist.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    // Emits four 6-bit digits, most significant first.
    for (int shift = 18; shift >= 0; shift -= 6) text += kDigits[(n >> shift) & 63];
  }
  // One or two bytes are left over and are padded with zero bits. One leftover byte gives two
  // digits and "==", two leftover bytes give three digits and "=".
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

// A nonzero exit becomes an exception carrying the program's stderr, so a failed setup step stops
// the test with the reason.
void Require(const RunResult& run, const char* what) {
  if (run.exitCode != 0) throw std::runtime_error(std::string(what) + " failed: " + run.err);
}

}  // namespace

// The test parameter is an engine name. When EngineMissing returns a non-empty reason, the test is
// skipped with that text.
void TBrowseSessionTest::SetUp() {
  if (auto missing = host::EngineMissing(*host::EngineKindFromName(GetParam())); !missing.empty())
    GTEST_SKIP() << missing;
}

// All files live under dir_, so each fixture has its own vault, socket, registry and logs. The
// password file must exist before "init" reads it. The KDF options keep vault creation quick.
TBrowseSessionFixture::TBrowseSessionFixture(std::string engine, std::string presenter,
                                             const std::string& store)
    : engine_(std::move(engine)), presenter_(std::move(presenter)) {
  registry_ = (dir_.path() / "registry").string();
  vault_ = (dir_.path() / "vault.db").string();
  socket_ = (dir_.path() / "run" / "manager.sock").string();
  password_ = (dir_.path() / "password").string();
  // The password file is written and then limited to its owner before any manager command reads
  // it.
  std::ofstream(password_) << "correct horse battery staple\n";
  ::chmod(password_.c_str(), 0600);
  std::vector<std::string> init{"init", "--password-file", password_, "--kdf-ops",
                                "1",    "--kdf-mem-kib",   "8"};
  // With a store address, init is also given "--store".
  if (!store.empty()) init.insert(init.end(), {"--store", store});
  Require(Manager(init), "init");
  Require(RunProgram(PELMORA_PROGRAM, {"register", "--registry", registry_}), "register");
  // The sessions' mail client: it notes each message it is handed, one line each.
  std::filesystem::create_directory(dir_.path() / "bin");
  const auto client = dir_.path() / "bin" / "xdg-email";
  // The stub mail client appends its whole argument list as one line to mail.log, which HandedMail
  // reads back.
  std::ofstream(client) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" +
                               (dir_.path() / "mail.log").string() + "'\n";
  ::chmod(client.c_str(), 0700);
  // The user's browser, as the manager opens its interface in it: it notes
  // the page it is handed.
  const auto browser = dir_.path() / "bin" / "open-url";
  // The stub opener appends the contents of the file it is handed to opened.log, which
  // OpenedManager parses.
  std::ofstream(browser) << "#!/bin/sh\ncat \"$1\" >> '" + (dir_.path() / "opened.log").string() +
                                "'\n";
  ::chmod(browser.c_str(), 0700);
}

// manager_ <= 0 means the manager was never started or was already stopped. SIGCONT comes first so
// that a manager a test froze with SIGSTOP can act on SIGTERM and WaitProgram can return.
TBrowseSessionFixture::~TBrowseSessionFixture() {
  if (manager_ <= 0) return;
  ::kill(manager_, SIGCONT);
  ::kill(manager_, SIGTERM);
  WaitProgram(manager_);
}

// std::filesystem::canonical throws when the page file does not exist.
std::string TBrowseSessionFixture::Page(const std::string& name) {
  return "file://" +
         std::filesystem::canonical(std::string(PELMORA_TEST_DATA) + "/browse/" + name).string();
}

// Prepends this fixture's vault and socket so that every subcommand works on this vault.
RunResult TBrowseSessionFixture::Manager(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--vault", vault_, "--socket", socket_};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(kManager, all);
}

void TBrowseSessionFixture::StoreCard(const std::string& page, const std::string& action,
                                      const std::vector<TStoredInput>& inputs) {
  // Inputs are pasted into the JSON without escaping, so names and values must hold no quote or
  // backslash.
  std::string card =
      R"({"cards":[{"url":")" + action + R"(","method":"post","active":true,"fields":[)";
  // Positions count from 0 in input order; three inputs get positions 0, 1 and 2.
  int position = 0;
  for (const TStoredInput& input : inputs) {
    if (position > 0) card += ",";
    card += R"({"position":)" + std::to_string(position++) + R"(,"name":")" + input.name +
            R"(","tag":")" + input.tag + R"(","fieldType":")" + input.type + R"(","value":")" +
            input.value + R"("})";
  }
  card += "]}]}";
  // Each card is stored under the fixed name "Stored", the name the tests pick in the chooser.
  StoreDefaultRecord("form", "formset", page, "Stored", card);
}

void TBrowseSessionFixture::StoreMailCard(const std::string& page, const std::string& name,
                                          const std::string& address, const std::string& subject) {
  nlohmann::json mail = {{"address", address}, {"subject", subject}, {"body", ""}};
  StoreDefaultRecord("mail", "mail", page, name, mail.dump());
}

void TBrowseSessionFixture::StoreClickRecord(const std::string& page, const std::string& name,
                                             const std::string& tag, const std::string& text,
                                             const std::string& value) {
  // For a link the step's name carries the visible text and its value the target address. For a
  // button they carry the button's name and value.
  nlohmann::json step = {
      {"url", page}, {"tag", tag}, {"type", ""}, {"name", text}, {"value", value}};
  nlohmann::json steps = {{"steps", nlohmann::json::array({step})}};
  StoreDefaultRecord("navigation", "steps", page, name, steps.dump());
}

// Pipeline: the JSON is encoded to binary by `pelmora stream encode`, then base64-encoded and put
// into a one-record vault document with defaults ["*"], which is then imported.
void TBrowseSessionFixture::StoreDefaultRecord(const std::string& kind,
                                               const std::string& streamKind,
                                               const std::string& page, const std::string& name,
                                               const std::string& json) {
  RunResult encoded =
      RunProgram(PELMORA_PROGRAM, {"stream", "encode", "--kind", streamKind}, {}, json);
  Require(encoded, "stream encode");
  nlohmann::json record = {{"kind", kind},
                           {"key", page},
                           {"name", name},
                           {"url", page},
                           {"defaults", nlohmann::json::array({"*"})},
                           {"data", Base64(encoded.out)}};
  nlohmann::json vault = {
      {"format", "pelmora-vault"}, {"version", 1}, {"records", nlohmann::json::array({record})}};
  Import(vault.dump());
}

std::vector<std::string> TBrowseSessionFixture::HandedMail() {
  std::ifstream log(dir_.path() / "mail.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

// Every import rewrites the same import.json before the manager reads it.
void TBrowseSessionFixture::Import(const std::string& json) {
  std::string file = (dir_.path() / "import.json").string();
  std::ofstream(file) << json;
  Require(Manager({"import", file, "--password-file", password_}), "import");
}

std::string TBrowseSessionFixture::ExportedVault() {
  // "-" makes the manager write the export to stdout. Parsing and dumping it again yields compact
  // one-line JSON.
  RunResult exported = Manager({"export", "-", "--password-file", password_});
  Require(exported, "export");
  return nlohmann::json::parse(exported.out).dump();
}

// Reads the count straight from the vault's database file instead of asking the manager. count(*)
// always returns exactly one row, so a single Step is enough.
std::int64_t TBrowseSessionFixture::CollectedValueCount() {
  manager::TDatabase db(vault_, false);
  manager::TStatement count = db.Prepare("SELECT count(*) FROM collected_values");
  count.Step();
  return count.Int(0);
}

// Exports the vault on each call and keeps the form records whose key equals the page, in export
// order.
std::vector<std::string> TBrowseSessionFixture::StoredCardNames(const std::string& page) {
  nlohmann::json vault = nlohmann::json::parse(ExportedVault());
  std::vector<std::string> names;
  for (const auto& record : vault.at("records")) {
    if (record.at("kind").get<std::string>() == "form" &&
        record.at("key").get<std::string>() == page)
      names.push_back(record.at("name").get<std::string>());
  }
  return names;
}

// Only the first record matching kind, key and name is decoded; with no match the result is an
// empty string.
std::string TBrowseSessionFixture::StoredCard(const std::string& page, const std::string& name) {
  nlohmann::json vault = nlohmann::json::parse(ExportedVault());
  for (const auto& record : vault.at("records")) {
    if (record.at("kind").get<std::string>() != "form" ||
        record.at("key").get<std::string>() != page || record.at("name").get<std::string>() != name)
      continue;
    const std::string base64 = record.at("data").get<std::string>();
    // Decoded base64 is always shorter than its text, so a buffer of the text's length is enough.
    // It is then trimmed to the length that sodium reports.
    std::string bytes(base64.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                          base64.data(), base64.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
      throw std::runtime_error("the exported card is not base64");
    bytes.resize(length);
    RunResult decoded =
        RunProgram(PELMORA_PROGRAM, {"stream", "decode", "--kind", "formset"}, {}, bytes);
    Require(decoded, "stream decode");
    return decoded.out;
  }
  return {};
}

// Each log line is searched for a refresh lead. For content="0;url=/record?name=Both" the address
// is "/record?name=Both", read up to the next quote. Lines without the lead are skipped.
std::vector<std::string> TBrowseSessionFixture::OpenedManager() {
  // The opener is handed a page that leads on to the address.
  const std::string lead = "content=\"0;url=";
  std::ifstream log(dir_.path() / "opened.log");
  std::vector<std::string> addresses;
  for (std::string line; std::getline(log, line);) {
    auto at = line.find(lead);
    if (at == std::string::npos) continue;
    at += lead.size();
    addresses.push_back(line.substr(at, line.find('"', at) - at));
  }
  return addresses;
}

void TBrowseSessionFixture::Lock() { Require(Manager({"lock"}), "lock"); }

// PELMORA_URL_OPENER points the manager at the stub opener. WaitUntilServing waits up to 10 s for
// the socket, so the browse commands that follow find the manager ready.
void TBrowseSessionFixture::StartManager(bool unlocked) {
  std::vector<std::string> args = {kManager, "--vault", vault_, "--socket", socket_, "serve"};
  if (unlocked) args.insert(args.end(), {"--unlock", "--password-file", password_});
  manager_ =
      SpawnProgram(args, {}, {"PELMORA_URL_OPENER=" + (dir_.path() / "bin" / "open-url").string()});
  WaitUntilServing(socket_, 10s);
}

// Unlike the destructor, no SIGCONT is sent here. The pid is reset to -1 so the destructor does
// nothing more.
void TBrowseSessionFixture::StopManager() {
  if (manager_ <= 0) return;
  ::kill(manager_, SIGTERM);
  WaitProgram(std::exchange(manager_, -1));
}

// Only "unlock" gets the password file added.
RunResult TBrowseSessionFixture::ManagerCommand(const std::string& command) {
  std::vector<std::string> args = {command};
  if (command == "unlock") args.insert(args.end(), {"--password-file", password_});
  return Manager(args);
}

std::vector<std::string> TBrowseSessionFixture::BrowseArguments(
    const std::string& callTimeout) const {
  return {"browse", "--registry", registry_, "--socket", socket_, "--call-timeout", callTimeout};
}

// Always headless and script-driven, with this fixture's engine and presenter.
std::vector<std::string> TBrowseSessionFixture::ScriptArguments(const std::string& callTimeout,
                                                                const std::string& script) const {
  auto args = BrowseArguments(callTimeout);
  args.insert(args.end(),
              {"--presenter", presenter_, "--engine", engine_, "--headless", "--script", script});
  return args;
}

RunResult TBrowseSessionFixture::Browse(const std::string& script, const std::string& callTimeout) {
  std::string file = (dir_.path() / "session.script").string();
  std::ofstream(file) << script;
  // The stub directory leads PATH, so the session finds the stub xdg-email before any system one.
  return RunProgram(PELMORA_PROGRAM, ScriptArguments(callTimeout, file), {{"PATH", ClientsPath()}});
}

// Falls back to "/usr/bin:/bin" when PATH is unset.
std::string TBrowseSessionFixture::ClientsPath() const {
  const char* path = std::getenv("PATH");
  return (dir_.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin");
}

// mkfifo fails if live.script already exists, so each fixture can start only one live session.
std::unique_ptr<TBrowseSessionFixture::TLiveSession> TBrowseSessionFixture::BrowseLive(
    const std::string& callTimeout) {
  std::string fifo = (dir_.path() / "live.script").string();
  std::string output = (dir_.path() / "live.out").string();
  if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make the script pipe");
  std::vector<std::string> args = ScriptArguments(callTimeout, fifo);
  // SpawnProgram takes the program as the first argument, so PELMORA_PROGRAM is put in front.
  args.insert(args.begin(), PELMORA_PROGRAM);
  pid_t pid = SpawnProgram(args, output, {"PATH=" + ClientsPath()});
  // Opening blocks until the session opens its end.
  int script = ::open(fifo.c_str(), O_WRONLY);
  // The constructor is private and this class is a friend, hence the plain new.
  return std::unique_ptr<TLiveSession>(new TLiveSession(pid, script, output));
}

TBrowseSessionFixture::TLiveSession::TLiveSession(pid_t pid, int script, std::string output)
    : pid_(pid), script_(script), output_(std::move(output)) {}

// Closing the write end first gives the session end-of-script; then SIGTERM is sent and the
// process is reaped.
TBrowseSessionFixture::TLiveSession::~TLiveSession() {
  if (script_ >= 0) ::close(script_);
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  WaitProgram(pid_);
}

// Loops over partial writes; a write returning 0 or -1 throws.
void TBrowseSessionFixture::TLiveSession::Send(const std::string& lines) {
  for (std::size_t done = 0; done < lines.size();) {
    ssize_t wrote = ::write(script_, lines.data() + done, lines.size() - done);
    if (wrote <= 0) throw std::runtime_error("the session does not read its script");
    done += static_cast<std::size_t>(wrote);
  }
}

std::string TBrowseSessionFixture::TLiveSession::Output() const {
  std::ifstream in(output_, std::ios::binary);
  // The whole output file is read again on each call, and the waits poll through it.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TBrowseSessionFixture::TLiveSession::WaitFor(const std::string& text, int seconds) {
  return WaitForAfter(0, text, seconds);
}

// Byte offset of the current end of the output, for WaitForAfter.
std::size_t TBrowseSessionFixture::TLiveSession::Mark() const { return Output().size(); }

// Searches at or after mark every 20 ms. A match ends the wait at once, and false comes only after
// a check past the deadline has failed.
bool TBrowseSessionFixture::TLiveSession::WaitForAfter(std::size_t mark, const std::string& text,
                                                       int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (Output().find(text, mark) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Closing the pipe ends the script. The output is read only after the process has exited, so it is
// complete. Both members are reset, leaving the destructor nothing to do.
RunResult TBrowseSessionFixture::TLiveSession::Finish() {
  ::close(std::exchange(script_, -1));
  RunResult result;
  result.exitCode = WaitProgram(std::exchange(pid_, -1));
  result.out = Output();
  return result;
}

}  // namespace pelmora::test
