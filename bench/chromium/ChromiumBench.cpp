// The Chromium engine against what it costs to ask the browser anything.
// Filling a form of 1,000 fields from its own card through the filling
// engine, as a ratio to one protocol round trip per field (each setting one
// field's value) measured in the same run: goal at most 1. And loading plus
// scanning the page of 5,000 fields, as a ratio to the embedded browser.
// Both report themselves skipped where Chromium is not installed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bho/FormFields.h"
#include "bho/FormFilling.h"
#include "bho/FormScan.h"
#include "engines/chromium/Chromium.h"
#include "engines/chromium/Targets.h"
#include "host/engine/BrowserEngine.h"
#include "platform/dom/Dom.h"
#include "support/FormPage.h"
#include "support/GeneratedForms.h"

namespace {

using namespace pelmora;
using Clock = std::chrono::steady_clock;

constexpr int kFillFields = 1000;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool SkippedWithoutChromium(benchmark::State& state) {
  if (chromium::ChromiumAvailable()) return false;
  state.SkipWithError(
      ("skipped: Chromium is not installed (" + chromium::ChromiumExecutable() + ")").c_str());
  return true;
}

std::shared_ptr<chromium::TChromium> SharedChromium() {
  static std::shared_ptr<chromium::TChromium> chromium = chromium::TChromium::Launch();
  return chromium;
}

// A page of its own holding the same form, whose fields are set one call
// each: the least a client that asks field by field pays.
class TRoundTrips {
 public:
  TRoundTrips(chromium::TConnection& cdp, const std::string& html)
      : cdp_(cdp), page_(chromium::OpenPage(cdp)) {
    Evaluate("document.documentElement.innerHTML = " + chromium::Json(html).dump());
  }
  ~TRoundTrips() { chromium::ClosePage(cdp_, page_.targetId); }

  double SetEveryField(int fields) {
    auto start = Clock::now();
    for (int i = 0; i < fields; ++i)
      Evaluate("document.forms[0].elements[" + std::to_string(i) + "].value = 'v'");
    return SecondsSince(start);
  }

 private:
  void Evaluate(const std::string& expression) {
    cdp_.Call("Runtime.evaluate", {{"expression", expression}}, page_.sessionId);
  }

  chromium::TConnection& cdp_;
  chromium::TAttachedTarget page_;
};

void BM_ChromiumFillsAThousandFields(benchmark::State& state) {
  if (SkippedWithoutChromium(state)) return;
  const std::string html = bench::GenerateFillForm(kFillFields);
  auto shared = SharedChromium();
  win::TMessageLoop loop;
  host::TEngineOptions options;
  options.allowNetwork = false;
  options.chromium = shared;
  auto engine = host::MakeBrowserEngine(host::EngineKind::Chromium, loop, options);
  auto page = bench::LoadFormPage(*engine, html);
  auto& form = page.form;
  TTransitFormCard card;
  bho::ReadFormFields(form, nullptr, card.Fields);
  TLexicon lexicon;
  TRoundTrips roundTrips(shared->Connection(), html);

  double fillSeconds = 0, tripSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    bho::TElementChangingTracker tracker;
    bho::TCardFillResult result = bho::FillFormFromCard(form, card, tracker, lexicon);
    // The writes still queued go when the window's task is done.
    loop.RunUntilIdle();
    double seconds = SecondsSince(start);
    if (!result.Complete) state.SkipWithError("the form was not filled completely");
    state.SetIterationTime(seconds);
    fillSeconds += seconds;
    tripSeconds += roundTrips.SetEveryField(kFillFields);
  }
  state.counters["fields"] = static_cast<double>(card.Fields.size());
  state.counters["ratio_to_round_trips"] = fillSeconds / tripSeconds;
}
BENCHMARK(BM_ChromiumFillsAThousandFields)->UseManualTime()->Unit(benchmark::kMillisecond);

double LoadAndScanSeconds(host::EngineKind kind, const std::string& page, std::size_t& fields) {
  win::TMessageLoop loop;
  host::TEngineOptions options;
  options.allowNetwork = false;
  if (kind == host::EngineKind::Chromium) options.chromium = SharedChromium();
  auto engine = host::MakeBrowserEngine(kind, loop, options);
  const std::u16string url = u"http://bench.example/large.html";
  engine->AddPage(url, page);
  auto start = Clock::now();
  auto browser = engine->CreateBrowser();
  browser->Navigate(url);
  engine->WaitUntilIdle(std::chrono::minutes(1));
  std::int32_t nextFormId = 1;
  bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
    std::vector<TTransitField> read;
    bho::ReadFormFields(form.Form, nullptr, read);
    fields += read.size();
  });
  return SecondsSince(start);
}

void BM_ChromiumLoadsAndScansALargeForm(benchmark::State& state) {
  if (SkippedWithoutChromium(state)) return;
  const std::string page = bench::GenerateLargeForm();
  double native = 0, chromium = 0;
  std::size_t nativeFields = 0, chromiumFields = 0;
  for (auto _ : state) {
    native += LoadAndScanSeconds(host::EngineKind::Native, page, nativeFields);
    double seconds = LoadAndScanSeconds(host::EngineKind::Chromium, page, chromiumFields);
    chromium += seconds;
    state.SetIterationTime(seconds);
  }
  if (chromiumFields != nativeFields) state.SkipWithError("the engines scanned different fields");
  state.counters["ratio_to_native"] = chromium / native;
}
BENCHMARK(BM_ChromiumLoadsAndScansALargeForm)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
