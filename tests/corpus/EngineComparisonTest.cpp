// Every saved real-world page scanned on two engines (the embedded browser
// against Chromium, Firefox against Chromium): the forms each engine
// describes must be the same. A difference that remains is named below with
// its reason (a page script that changes the form is a fair one).
//
// $PELMORA_CORPUS points at another corpus; $PELMORA_CORPUS_PAGES (a comma-
// separated list of parts of file names) runs only the pages it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "bho/FormFields.h"
#include "bho/FormScan.h"
#include "engines/native/PageFetcher.h"
#include "support/EnginePage.h"

namespace pelmora {
namespace {

// Pages whose forms differ between the embedded browser and Chromium, and why. A page that leaves
// itself while it loads is not comparable: a browser that runs its script
// stops reading the saved copy there, so it is left out of the count.
struct TKnownDifference {
  const char* reason;
  bool leavesThePage;
};
constexpr const char* kFrameBuster =
    "a script in the head sends the window to the site's own address when the page is "
    "shown elsewhere, so the browser stops reading the page before its forms";
using TKnownDifferences = std::map<std::string, TKnownDifference>;
const TKnownDifferences kNativeDifferences = {
    {"formasaurus__juragancipir.com-0.html", {kFrameBuster, true}},
    {"formasaurus__juragancipir.com-3.html", {kFrameBuster, true}},
    {"formasaurus__juragancipir.com-4.html", {kFrameBuster, true}},
    {"formasaurus__ssl.drgnetwork.com-0.html",
     {"a script fills the state list anew for the chosen country and adds a hidden field", false}},
};
// Pages whose forms differ between Firefox and Chromium, and why.
const TKnownDifferences kFirefoxDifferences = {};

struct TFormText {
  std::string head;
  std::vector<std::string> fields;
  bool operator==(const TFormText&) const = default;
};

std::vector<TFormText> DescribeForms(const com::ComPtr<dom::IWebBrowser2>& browser) {
  std::vector<TFormText> forms;
  std::int32_t nextFormId = 1;
  bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
    TFormText text{com::ToUtf8(form.ActionUrl) + " " + com::ToUtf8(form.Method), {}};
    std::vector<TTransitField> fields;
    bho::ReadFormFields(form.Form, nullptr, fields);
    for (const auto& field : fields)
      text.fields.push_back("[" + std::to_string(field.Position) + " " + com::ToUtf8(field.Name) +
                            " " + com::ToUtf8(field.Tag) + " " + com::ToUtf8(field.FieldType) +
                            " " + com::ToUtf8(field.Value) + "]");
    forms.push_back(std::move(text));
  });
  return forms;
}

// A saved page is compared as it was saved: where its scripts or a refresh
// would leave it for its live site (which the corpus does not hold), the
// window stays. Frames load as they would.
std::vector<TFormText> ScanOn(host::EngineKind kind, const std::filesystem::path& path) {
  testing::TEnginePage page(kind);
  int topNavigations = 0;
  auto stay = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
  stay->Route(dom::DISPID_BEFORENAVIGATE2, [&](std::span<com::Variant> args) {
    bool topLevel = args[0].type() == com::VarType::Unknown &&
                    args[0].asUnknown().query<dom::IWebBrowser2>().get() == page.browser.get();
    if (topLevel && ++topNavigations > 1) args[6] = com::Variant(true);
    return com::Variant();
  });
  stay->Connect(com::ComPtr<com::IUnknown>(page.browser.get()));
  page.Load(com::ToUtf8(native::FileUrlFromPath(path.string())));
  // A loaded machine can keep a page of many scripts loading past one wait:
  // its forms are compared once the whole page is read.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (page.Document()->ReadyState() != u"complete") {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the page did not finish loading");
    page.RunUntilIdle();
  }
  auto forms = DescribeForms(page.browser);
  stay->Disconnect();
  return forms;
}

// What sets two descriptions of one page apart, a few lines per form.
std::string Difference(const char* nameA, const std::vector<TFormText>& first,
                       const std::vector<TFormText>& chromium) {
  std::ostringstream out;
  std::string name = std::string(nameA) + "        ";
  name.resize(9);
  if (first.size() != chromium.size())
    out << "  " << first.size() << " forms on " << nameA << ", " << chromium.size()
        << " on Chromium\n";
  for (std::size_t i = 0; i < std::min(first.size(), chromium.size()); ++i) {
    const auto& a = first[i];
    const auto& b = chromium[i];
    if (a == b) continue;
    out << "  form " << i + 1 << ":\n";
    if (a.head != b.head) out << "    " << name << a.head << "\n    chromium " << b.head << "\n";
    if (a.fields.size() != b.fields.size())
      out << "    " << a.fields.size() << " fields on " << nameA << ", " << b.fields.size()
          << " on Chromium\n";
    std::size_t shown = 0;
    for (std::size_t f = 0; f < std::max(a.fields.size(), b.fields.size()) && shown < 4; ++f) {
      const std::string none = "(none)";
      const auto& x = f < a.fields.size() ? a.fields[f] : none;
      const auto& y = f < b.fields.size() ? b.fields[f] : none;
      if (x == y) continue;
      out << "    " << name << x << "\n    chromium " << y << "\n";
      ++shown;
    }
  }
  return out.str();
}

std::filesystem::path CorpusFolder() {
  const char* configured = std::getenv("PELMORA_CORPUS");
  return configured && *configured ? configured : PELMORA_CORPUS;
}

// How many pages are scanned at once.
constexpr int kWorkers = 4;

const char* PageFilter() {
  const char* filter = std::getenv("PELMORA_CORPUS_PAGES");
  return filter && *filter ? filter : nullptr;
}

bool Chosen(const std::string& name) {
  const char* filter = PageFilter();
  if (!filter) return true;
  std::istringstream parts(filter);
  for (std::string part; std::getline(parts, part, ',');)
    if (!part.empty() && name.find(part) != std::string::npos) return true;
  return false;
}

struct TPageResult {
  std::vector<TFormText> other, chromium;
  std::string error;
};

// Scans the pages on the engine and on Chromium, a few at a time: a scan
// mostly waits for the browsers' answers, so windows on threads of their
// own overlap the waits.
std::vector<TPageResult> ScanAll(const std::vector<std::filesystem::path>& pages,
                                 host::EngineKind other) {
  std::vector<TPageResult> results(pages.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < pages.size();) {
      try {
        // A page whose layout is still settling when a loaded machine scans
        // it (images that fail late, boxes that move over its fields) is
        // scanned once more before its engines count as apart.
        for (int round = 0; round < 2; ++round) {
          results[i].other = ScanOn(other, pages[i]);
          results[i].chromium = ScanOn(host::EngineKind::Chromium, pages[i]);
          if (results[i].other == results[i].chromium) break;
        }
      } catch (const std::exception& error) {
        results[i].error = error.what();
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) workers.emplace_back(work);
  for (auto& worker : workers) worker.join();
  return results;
}

// Every corpus page on the engine and on Chromium: each difference is one
// named with its reason, and at least 99% of the forms are identical.
void CompareWithChromium(host::EngineKind other, const TKnownDifferences& knownDifferences) {
  for (auto kind : {other, host::EngineKind::Chromium})
    if (auto reason = testing::EngineSkipReason(kind); !reason.empty()) GTEST_SKIP() << reason;
  const char* otherName = host::EngineName(other);
  auto corpus = CorpusFolder();
  std::vector<std::filesystem::path> pages;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(corpus / "pages", error))
    if (entry.is_regular_file() && Chosen(entry.path().filename().string()))
      pages.push_back(entry.path());
  if (pages.empty()) GTEST_SKIP() << "no corpus pages at " << corpus;
  std::sort(pages.begin(), pages.end());
  auto results = ScanAll(pages, other);
  std::size_t forms = 0, same = 0, leaving = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    auto name = pages[p].filename().string();
    const auto& [described, chromium, failure] = results[p];
    if (!failure.empty()) {
      ADD_FAILURE() << name << ": " << failure;
      continue;
    }
    std::size_t count = std::max(described.size(), chromium.size());
    std::size_t equal = 0;
    for (std::size_t i = 0; i < std::min(described.size(), chromium.size()); ++i)
      if (described[i] == chromium[i]) ++equal;
    auto known = knownDifferences.find(name);
    if (known != knownDifferences.end() && known->second.leavesThePage) {
      leaving += count;
    } else {
      forms += count;
      same += equal;
    }
    if (known != knownDifferences.end()) {
      if (equal == count)
        ADD_FAILURE() << name << " is named as differing but no longer does";
      else
        std::cout << name << " differs as named: " << known->second.reason << "\n";
      continue;
    }
    if (equal != count)
      ADD_FAILURE() << name << ": " << otherName << " and Chromium describe its forms apart\n"
                    << Difference(otherName, described, chromium);
  }
  ::testing::Test::RecordProperty("forms", static_cast<int>(forms));
  ::testing::Test::RecordProperty("identical", static_cast<int>(same));
  ::testing::Test::RecordProperty("left out", static_cast<int>(leaving));
  std::cout << same << " of " << forms << " forms identical; " << leaving
            << " forms of pages that leave themselves left out\n";
  if (PageFilter()) return;  // the share is judged over the whole corpus
  EXPECT_GE(same * 100, forms * 99) << same << " of " << forms << " forms identical";
}

TEST(CorpusAcrossEngines, TheEmbeddedBrowserDescribesTheFormsChromiumDoes) {
  CompareWithChromium(host::EngineKind::Native, kNativeDifferences);
}

TEST(CorpusAcrossEngines, FirefoxDescribesTheFormsChromiumDoes) {
  CompareWithChromium(host::EngineKind::Firefox, kFirefoxDifferences);
}

}  // namespace
}  // namespace pelmora
