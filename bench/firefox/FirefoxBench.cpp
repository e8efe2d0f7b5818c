// The Firefox engine against what it costs to ask the browser anything.
// Filling a form of 1,000 fields from its own card through the filling
// engine, as a ratio to one BiDi round trip per field (each setting one
// field's value) measured in the same run: goal at most 1. And loading plus
// scanning the page of 5,000 fields, as a ratio to the Chromium engine.
// Both report themselves skipped where a browser is not installed.
#include "support/BrowserBench.h"

namespace {

using namespace pelmora;
using namespace pelmora::bench;

class TBidiRoundTrips final : public IRoundTrips {
 public:
  TBidiRoundTrips(firefox::TConnection& bidi, const std::string& html)
      : bidi_(bidi),
        context_(bidi.Call("browsingContext.create", {{"type", "tab"}})["context"]
                     .get<std::string>()) {
    Evaluate("document.documentElement.innerHTML = " + firefox::Json(html).dump());
  }
  ~TBidiRoundTrips() override {
    try {
      bidi_.Call("browsingContext.close", {{"context", context_}});
    } catch (const std::exception&) {
      // Firefox is gone already.
    }
  }

  double SetEveryField(int fields) override {
    auto start = Clock::now();
    for (int i = 0; i < fields; ++i)
      Evaluate("document.forms[0].elements[" + std::to_string(i) + "].value = 'v'");
    return SecondsSince(start);
  }

 private:
  void Evaluate(const std::string& expression) {
    bidi_.Call("script.evaluate", {{"expression", expression},
                                   {"target", {{"context", context_}}},
                                   {"awaitPromise", false},
                                   {"resultOwnership", "none"}});
  }

  firefox::TConnection& bidi_;
  std::string context_;
};

void BM_FirefoxFillsAThousandFields(benchmark::State& state) {
  if (SkippedWithout(state, {host::EngineKind::Firefox})) return;
  MeasureFill(state, host::EngineKind::Firefox, [](const std::string& html) {
    return std::make_unique<TBidiRoundTrips>(SharedFirefox()->Connection(), html);
  });
}
BENCHMARK(BM_FirefoxFillsAThousandFields)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirefoxLoadsAndScansALargeForm(benchmark::State& state) {
  if (SkippedWithout(state, {host::EngineKind::Firefox, host::EngineKind::Chromium})) return;
  MeasureLoadAndScan(state, host::EngineKind::Firefox, host::EngineKind::Chromium,
                     "ratio_to_chromium");
}
BENCHMARK(BM_FirefoxLoadsAndScansALargeForm)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
