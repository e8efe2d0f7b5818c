// The automatic pass of the browser helper on a large page, against a real
// manager process: `pelmora browse` loading a page of 200 forms of 25 fields
// (the helper matches, fetches and fills every form), as a ratio to
// `pelmora scan` of the same page, both run in the same loop. The manager's
// vault holds 10,000 form cards stored for other pages and 50 for this one,
// each of those a whole form set of the page as storing it would make.
// Goal: ratio <= 3. The same runs on a page of 20 forms too, so that the
// pass's and the scan's growth with the page show (Growth.h).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bho/TextNormalization.h"
#include "bho/TransitVariants.h"
#include "engines/native/PageFetcher.h"
#include "manager/Catalogue.h"
#include "manager/ManagerService.h"
#include "manager/Vault.h"
#include "platform/com/WideText.h"
#include "support/Growth.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

using namespace pelmora;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kTextFields = 24;  // and one submit button: 25 fields a form
constexpr int kOtherPageCards = 10000;
constexpr int kThisPageCards = 50;
constexpr char kPassword[] = "bench password";

std::string FieldName(int form, int field) {
  return "f" + std::to_string(form) + "_field" + std::to_string(field);
}

std::string GeneratePage(int forms) {
  std::string page = "<!DOCTYPE html><html><head><title>Many forms</title></head><body>\n";
  for (int form = 0; form < forms; ++form) {
    page += "<form action='save" + std::to_string(form) + "' method='post'>";
    for (int field = 0; field < kTextFields; ++field)
      page += "<input type='text' name='" + FieldName(form, field) + "'>";
    page += "<input type='submit' name='send' value='Send'></form>\n";
  }
  return page + "</body></html>";
}

TTransitFormCard Card(const std::u16string& action, int form, int fields,
                      const std::string& value) {
  TTransitFormCard card;
  card.Url = action;
  card.Method = u"post";
  for (int field = 0; field < fields; ++field) {
    TTransitField stored;
    stored.Position = field;
    stored.Name = com::ToWide(FieldName(form, field));
    stored.Tag = u"input";
    stored.FieldType = u"text";
    stored.Value = com::ToWide(value + std::to_string(field));
    card.Fields.push_back(stored);
  }
  return card;
}

// The page's forms as the helper stores them: every form with its submit button.
TTransitFormSet PageFormSet(const std::u16string& pageDir, int forms, int visit) {
  TTransitFormSet set;
  for (int form = 0; form < forms; ++form) {
    TTransitFormCard card = Card(pageDir + u"/save" + com::ToWide(std::to_string(form)), form,
                                 kTextFields, "visit" + std::to_string(visit) + "_");
    TTransitField send;
    send.Position = kTextFields;
    send.Name = u"send";
    send.Tag = u"input";
    send.FieldType = u"submit";
    send.Value = u"Send";
    card.Fields.push_back(send);
    set.Cards.push_back(std::move(card));
  }
  return set;
}

void Save(manager::TManagerService& service, const std::u16string& key, const std::u16string& name,
          const TTransitFormSet& set) {
  com::WordBool saved, needLogin;
  service.SaveFormCard(key, name, key, FormSetToVariant(set), saved, needLogin);
  if (!saved) throw std::runtime_error("the bench vault refused a card");
}

void MakeVault(const std::string& path, const std::u16string& pageKey,
               const std::u16string& pageDir, int forms) {
  auto vault = manager::TVault::Create(path, kPassword, manager::KdfCost::Minimum());
  auto service =
      com::MakeObject<manager::TManagerService>(*vault, manager::DefaultDataDir(), nullptr);
  for (int n = 0; n < kOtherPageCards; ++n) {
    std::u16string key = com::ToWide("http://site" + std::to_string(n % 2000) + ".example/page" +
                                     std::to_string(n / 2000));
    TTransitFormSet set;
    set.Cards.push_back(Card(key + u"/save", 0, 5, "other"));
    Save(*service, key, com::ToWide("Card " + std::to_string(n)), set);
  }
  for (int visit = 0; visit < kThisPageCards; ++visit)
    Save(*service, pageKey, com::ToWide("Visit " + std::to_string(visit)),
         PageFormSet(pageDir, forms, visit));
}

// Runs a program with its output in `output`; answers its exit status.
int Run(const std::vector<std::string>& args, const std::string& output) {
  return test::WaitProgram(test::SpawnProgram(args, output));
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TBenchSetup {
 public:
  explicit TBenchSetup(int forms) : forms_(forms) {
    page_ = (dir_ / "page.html").string();
    std::ofstream(page_) << GeneratePage(forms);
    std::u16string url = native::FileUrlFromPath(page_);
    std::u16string pageKey = bho::StripWwwPrefix(bho::NormalizeUrl(url));
    MakeVault((dir_ / "vault.db").string(), pageKey, url.substr(0, url.rfind(u'/')), forms);
    std::ofstream(dir_ / "password") << kPassword << "\n";
    fs::permissions(dir_ / "password", fs::perms::owner_read | fs::perms::owner_write);
    registry_ = (dir_ / "registry").string();
    socket_ = (dir_ / "run" / "manager.sock").string();
    if (Run({PELMORA_PROGRAM, "register", "--registry", registry_}, Log()) != 0)
      throw std::runtime_error("pelmora register failed");
    StartManager();
    std::ofstream(dir_ / "pass.script") << "go " << page_ << "\n";
    std::ofstream(dir_ / "check.script") << "go " << page_ << "\nshow\n";
  }
  ~TBenchSetup() {
    if (manager_ > 0) {
      ::kill(manager_, SIGTERM);
      test::WaitProgram(manager_);
    }
  }

  double ScanSeconds() {
    auto start = Clock::now();
    if (Run({PELMORA_PROGRAM, "scan", page_}, Log()) != 0) throw std::runtime_error("scan failed");
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  double PassSeconds() {
    auto start = Clock::now();
    if (Browse("pass.script") != 0) throw std::runtime_error("browse failed");
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  // Whether the pass fills the page from the last stored visit's card.
  bool PassFills() {
    Browse("check.script");
    std::string out = Slurp(Log());
    return out.find("name=\"" + FieldName(forms_ - 1, kTextFields - 1) + "\" value=\"visit") !=
           std::string::npos;
  }

 private:
  std::string Log() const { return (dir_ / "log").string(); }
  int Browse(const std::string& script) {
    return Run({PELMORA_PROGRAM, "browse", "--registry", registry_, "--socket", socket_, "--script",
                (dir_ / script).string()},
               Log());
  }
  void StartManager() {
    manager_ = test::SpawnProgram({PELMORA_MANAGER_PROGRAM, "--vault", (dir_ / "vault.db").string(),
                                   "--socket", socket_, "serve", "--unlock", "--password-file",
                                   (dir_ / "password").string()});
    for (int i = 0; i < 400 && !fs::exists(socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }

  int forms_;
  test::TempDir tempDir_;
  fs::path dir_ = tempDir_.path();
  std::string page_, registry_, socket_;
  pid_t manager_ = -1;
};

void BM_AutomaticPassToScan(benchmark::State& state) {
  int forms = static_cast<int>(state.range(0));
  // One vault and manager per page size, kept for the repetitions.
  static std::map<int, std::unique_ptr<TBenchSetup>> setups;
  auto& made = setups[forms];
  if (!made) made = std::make_unique<TBenchSetup>(forms);
  TBenchSetup& setup = *made;
  if (!setup.PassFills()) {
    state.SkipWithError("the automatic pass did not fill the page");
    return;
  }
  double scan = 0, pass = 0;
  for (auto _ : state) {
    scan += setup.ScanSeconds();
    pass += setup.PassSeconds();
  }
  state.counters["ratio_to_scan"] = pass / scan;
  bench::ReportGrowth(state, "pass", forms, pass);
  bench::ReportGrowth(state, "scan", forms, scan);
}

BENCHMARK(BM_AutomaticPassToScan)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
