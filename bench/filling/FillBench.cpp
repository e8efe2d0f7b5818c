// Filling a form from its own card, as a ratio to scanning the same form
// once. A fill that walked the form once per card field would grow with the
// square of the form's size; one walk per fill keeps the ratio flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bho/FormFields.h"
#include "bho/FormFilling.h"
#include "engines/native/BrowserHost.h"
#include "platform/win/MessageLoop.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using Clock = std::chrono::steady_clock;

// One form of `fields` fields, in groups of ten: text, e-mail, password,
// check box, two radio buttons, a list of eight options, a text area, two
// more texts; and a hidden input every fifty fields.
std::string GeneratePage(int fields) {
  std::string html = "<html><body><form action=/send method=post>";
  for (int i = 0; i < fields; ++i) {
    std::string n = std::to_string(i);
    if (i % 50 == 0) html += "<input type=hidden name=h" + n + " value=token" + n + ">";
    switch (i % 10) {
      case 1:
        html += "<input type=email name=f" + n + " value='u" + n + "@mail.example'>";
        break;
      case 2:
        html += "<input type=password name=f" + n + " value=secret" + n + ">";
        break;
      case 3:
        html += "<input type=checkbox name=f" + n + (i % 20 == 3 ? " checked>" : ">");
        break;
      case 4:
        html += "<input type=radio name=r" + n + " value=a checked>";
        break;
      case 5:
        html += "<input type=radio name=r" + std::to_string(i - 1) + " value=b>";
        break;
      case 6:
        html += "<select name=f" + n + ">";
        for (int o = 0; o < 8; ++o) {
          html += std::string("<option") + (o == i % 8 ? " selected" : "") + ">Choice " +
                  std::to_string(o) + "</option>";
        }
        html += "</select>";
        break;
      case 7:
        html += "<textarea name=f" + n + ">note " + n + "</textarea>";
        break;
      default:
        html += "<input name=f" + n + " value='value " + n + "'>";
        break;
    }
  }
  return html + "<input type=submit value=Send></form></body></html>";
}

void FillOwnCard(benchmark::State& state) {
  win::TMessageLoop loop;
  native::TBrowserHost host(loop);
  const std::u16string url = u"http://bench.example/form.html";
  host.Fetcher().AddPage(url, GeneratePage(static_cast<int>(state.range(0))));
  auto browser = host.CreateBrowser();
  browser->Navigate(url);
  host.WaitUntilIdle(std::chrono::seconds(60));
  auto document = browser->Document().query<dom::IHTMLDocument2>();
  auto form = document->Forms()->Item(0).query<dom::IHTMLFormElement>();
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
}

BENCHMARK(FillOwnCard)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
