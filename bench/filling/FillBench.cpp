// Filling a form from its own card, as a ratio to scanning the same form
// once. A fill that walked the form once per card field would grow with the
// square of the form's size; one walk per fill keeps the ratio flat, and
// the growth exponents of fill and scan near 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bho/FormFields.h"
#include "bho/FormFilling.h"
#include "platform/win/MessageLoop.h"
#include "support/FormPage.h"
#include "support/Growth.h"
#include "support/GeneratedForms.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using Clock = std::chrono::steady_clock;

void FillOwnCard(benchmark::State& state) {
  win::TMessageLoop loop;
  auto engine = host::MakeBrowserEngine(host::EngineKind::Native, loop);
  auto page =
      bench::LoadFormPage(*engine, bench::GenerateFillForm(static_cast<int>(state.range(0))));
  auto& form = page.form;
  TTransitFormCard card;
  ReadFormFields(form, nullptr, card.Fields);
  TLexicon lexicon;

  double scanSeconds = 0, fillSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    TTransitFormCard scanned;
    ReadFormFields(form, nullptr, scanned.Fields);
    auto scannedAt = Clock::now();
    TElementChangingTracker tracker;
    TCardFillResult result = FillFormFromCard(form, card, tracker, lexicon);
    auto filledAt = Clock::now();
    benchmark::DoNotOptimize(result.Complete);
    if (!result.Complete) state.SkipWithError("the form was not filled completely");
    scanSeconds += std::chrono::duration<double>(scannedAt - start).count();
    fillSeconds += std::chrono::duration<double>(filledAt - scannedAt).count();
  }
  state.counters["fill_to_scan"] = fillSeconds / scanSeconds;
  bench::ReportGrowth(state, "fill", static_cast<double>(state.range(0)), fillSeconds);
  bench::ReportGrowth(state, "scan", static_cast<double>(state.range(0)), scanSeconds);
}

BENCHMARK(FillOwnCard)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
