// Loading and scanning a large form in the embedded browser, as a ratio to
// the HTML parser's own parse of the same bytes (goal: at most 1.5).
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <chrono>
#include <string>

#include "bho/FormFields.h"
#include "bho/FormScan.h"
#include "engines/native/BrowserHost.h"
#include "platform/dom/Dom.h"
#include "support/GeneratedForms.h"
#include "support/Growth.h"

namespace {

using namespace pelmora;
using Clock = std::chrono::steady_clock;

// Times one default-option parse of the page, including freeing the tree, so the baseline covers
// teardown as well.
double ParseSeconds(const std::string& page) {
  auto start = Clock::now();
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times everything from a fresh message loop and host: serving the page from memory, navigating,
// waiting for idle (up to a minute), then reading the fields of every scanned form.
double LoadAndScanSeconds(const std::string& page, std::size_t& fieldCount) {
  auto start = Clock::now();
  win::TMessageLoop loop;
  native::TBrowserHost host(loop);
  host.Fetcher().AddPage(u"http://bench.example/", page);
  auto browser = host.CreateBrowser();
  browser->Navigate(u"http://bench.example/");
  host.WaitUntilIdle(std::chrono::minutes(1));
  std::int32_t nextFormId = 1;
  bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
    std::vector<TTransitField> fields;
    bho::ReadFormFields(form.Form, nullptr, fields);
    // Adds to the caller's total without resetting, so counts build up across iterations.
    fieldCount += fields.size();
  });
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadAndScanLargeForm(benchmark::State& state) {
  const int inputs = static_cast<int>(state.range(0));
  const std::string page = bench::GenerateLargeForm(inputs);
  double parse = 0, ours = 0;
  std::size_t fields = 0;
  // Only the load-and-scan time becomes the iteration time under manual timing; both times are
  // also summed for the ratio.
  for (auto _ : state) {
    parse += ParseSeconds(page);
    double seconds = LoadAndScanSeconds(page, fields);
    ours += seconds;
    state.SetIterationTime(seconds);
  }
  // Since the field total spans every iteration, the expected per-page count is scaled by the
  // iteration count, e.g. three iterations must find three pages' worth.
  if (fields != static_cast<std::size_t>(bench::LargeFormFields(inputs)) *
                    static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("the scan missed fields");
  state.counters["ratio_to_parse"] = ours / parse;
  bench::ReportGrowth(state, "load_scan", inputs, ours);
  bench::ReportGrowth(state, "parse", inputs, parse);
}
// Two sizes let ReportGrowth compare growth between them.
BENCHMARK(BM_LoadAndScanLargeForm)
    ->Arg(500)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
