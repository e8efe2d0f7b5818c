#pragma once
// What the benchmarks of the real-browser engines share: one running
// Chromium and one Firefox per program, the engine of a kind, filling a form
// (of 100 and of 1,000 fields) against one protocol round trip per field,
// and loading plus scanning a large page (of 500 and of 5,000 inputs), each
// with its growth exponent (Growth.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "bho/FormFields.h"
#include "bho/FormFilling.h"
#include "bho/FormScan.h"
#include "engines/chromium/Chromium.h"
#include "engines/firefox/Firefox.h"
#include "host/engine/BrowserEngine.h"
#include "platform/dom/Dom.h"
#include "support/FormPage.h"
#include "support/GeneratedForms.h"
#include "support/Growth.h"

namespace pelmora::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// True (and the benchmark marked skipped) when an engine cannot run here.
inline bool SkippedWithout(benchmark::State& state, std::initializer_list<host::EngineKind> kinds) {
  for (auto kind : kinds)
    if (auto missing = host::EngineMissing(kind); !missing.empty()) {
      state.SkipWithError(("skipped: " + missing).c_str());
      return true;
    }
  return false;
}

inline std::shared_ptr<chromium::TChromium> SharedChromium() {
  static std::shared_ptr<chromium::TChromium> chromium = chromium::TChromium::Launch();
  return chromium;
}

inline std::shared_ptr<firefox::TFirefox> SharedFirefox() {
  static std::shared_ptr<firefox::TFirefox> firefox = firefox::TFirefox::Launch();
  return firefox;
}

// Pages from memory only; the browser of the program shared.
inline host::TEngineOptions EngineOptions(host::EngineKind kind) {
  host::TEngineOptions options;
  options.allowNetwork = false;
  if (kind == host::EngineKind::Chromium) options.chromium = SharedChromium();
  if (kind == host::EngineKind::Firefox) options.firefox = SharedFirefox();
  return options;
}

// A tab of its own holding the same form, whose fields are set one call
// each: the least a client that asks field by field pays.
class IRoundTrips {
 public:
  virtual ~IRoundTrips() = default;
  // Seconds for setting that many fields, one call each.
  virtual double SetEveryField(int fields) = 0;
};

// Fills the generated form of state.range(0) fields from its own card
// through the filling engine, and reports the time against the round trips'.
inline void MeasureFill(benchmark::State& state, host::EngineKind kind,
                        const std::function<std::unique_ptr<IRoundTrips>(const std::string&)>&
                            makeRoundTrips) {
  const int fields = static_cast<int>(state.range(0));
  const std::string html = GenerateFillForm(fields);
  win::TMessageLoop loop;
  auto engine = host::MakeBrowserEngine(kind, loop, EngineOptions(kind));
  auto page = LoadFormPage(*engine, html);
  auto& form = page.form;
  TTransitFormCard card;
  bho::ReadFormFields(form, nullptr, card.Fields);
  TLexicon lexicon;
  auto roundTrips = makeRoundTrips(html);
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
    tripSeconds += roundTrips->SetEveryField(fields);
  }
  state.counters["fields"] = static_cast<double>(card.Fields.size());
  state.counters["ratio_to_round_trips"] = fillSeconds / tripSeconds;
  ReportGrowth(state, "fill", fields, fillSeconds);
}

// Loads the page in a new browser of the engine and reads every field of
// every form; answers the seconds and adds the fields read.
inline double LoadAndScanSeconds(host::EngineKind kind, const std::string& page,
                                 std::size_t& fields) {
  win::TMessageLoop loop;
  auto engine = host::MakeBrowserEngine(kind, loop, EngineOptions(kind));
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

// Load plus scan of the large generated page of state.range(0) inputs on
// the engine, as a ratio to the baseline engine measured in the same run.
inline void MeasureLoadAndScan(benchmark::State& state, host::EngineKind kind,
                               host::EngineKind baseline, const char* counter) {
  const int inputs = static_cast<int>(state.range(0));
  const std::string page = GenerateLargeForm(inputs);
  double measured = 0, base = 0;
  std::size_t measuredFields = 0, baseFields = 0;
  for (auto _ : state) {
    base += LoadAndScanSeconds(baseline, page, baseFields);
    double seconds = LoadAndScanSeconds(kind, page, measuredFields);
    measured += seconds;
    state.SetIterationTime(seconds);
  }
  if (measuredFields != baseFields) state.SkipWithError("the engines scanned different fields");
  state.counters[counter] = measured / base;
  ReportGrowth(state, "load_scan", inputs, measured);
}

}  // namespace pelmora::bench
