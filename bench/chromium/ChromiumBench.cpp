// The Chromium engine against what it costs to ask the browser anything.
// Filling a form of 1,000 fields from its own card through the filling
// engine, as a ratio to one protocol round trip per field (each setting one
// field's value) measured in the same run: goal at most 1. And loading plus
// scanning the page of 5,000 fields, as a ratio to the embedded browser.
// Both report themselves skipped where Chromium is not installed.
#include "engines/chromium/Targets.h"
#include "support/BrowserBench.h"

namespace {

using namespace pelmora;
using namespace pelmora::bench;

class TDevToolsRoundTrips final : public IRoundTrips {
 public:
  TDevToolsRoundTrips(chromium::TConnection& cdp, const std::string& html)
      : cdp_(cdp), page_(chromium::OpenPage(cdp)) {
    Evaluate("document.documentElement.innerHTML = " + chromium::Json(html).dump());
  }
  ~TDevToolsRoundTrips() override { chromium::ClosePage(cdp_, page_.targetId); }

  double SetEveryField(int fields) override {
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
  if (SkippedWithout(state, {host::EngineKind::Chromium})) return;
  MeasureFill(state, host::EngineKind::Chromium, [](const std::string& html) {
    return std::make_unique<TDevToolsRoundTrips>(SharedChromium()->Connection(), html);
  });
}
BENCHMARK(BM_ChromiumFillsAThousandFields)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChromiumLoadsAndScansALargeForm(benchmark::State& state) {
  if (SkippedWithout(state, {host::EngineKind::Chromium})) return;
  MeasureLoadAndScan(state, host::EngineKind::Chromium, host::EngineKind::Native,
                     "ratio_to_native");
}
BENCHMARK(BM_ChromiumLoadsAndScansALargeForm)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
