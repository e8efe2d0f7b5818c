// Speed of the transit records and the lexicon, each figure a ratio against
// a plain baseline timed in the same iterations (counter "ratio": how many
// times the baseline's time the real work takes). Saving, loading and
// matching run over sets of 1,000 and 10,000 cards and report how their
// time grows with the set (Growth.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/Lexicon.h"
#include "common/TransitMatch.h"
#include "support/Growth.h"

namespace {

using namespace pelmora;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFieldsPerCard = 20;

// Times subject() and baseline() in every iteration and reports their
// ratio; answers the subject's time in seconds.
template <class Subject, class Baseline>
double MeasureRatio(benchmark::State& state, Subject&& subject, Baseline&& baseline) {
  Clock::duration subjectTime{}, baselineTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    subject();
    auto t1 = Clock::now();
    baseline();
    auto t2 = Clock::now();
    subjectTime += t1 - t0;
    baselineTime += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(subjectTime.count()) / static_cast<double>(std::max<Clock::rep>(baselineTime.count(), 1));
  return std::chrono::duration<double>(subjectTime).count();
}

std::u16string Numbered(const char16_t* prefix, std::size_t n) {
  std::string digits = std::to_string(n);
  return prefix + std::u16string(digits.begin(), digits.end());
}

TTransitFormCard MakeCard(std::size_t index) {
  TTransitFormCard card;
  card.Url = Numbered(u"https://shop.example/form/", index);
  card.Method = u"post";
  card.Charset = u"utf-8";
  for (std::size_t f = 0; f < kFieldsPerCard; ++f) {
    bool hidden = f % 5 == 4;
    card.Fields.push_back({hidden ? -1 : static_cast<std::int32_t>(f), Numbered(u"field", f), u"input",
                           hidden ? u"hidden" : u"text", u"", Numbered(u"value", index), vkPlain, u""});
  }
  // Only the last card of a set fits the page card whole.
  card.Fields.back().Value = Numbered(u"token", index);
  return card;
}

TTransitFormSet MakeSet(std::size_t cards) {
  TTransitFormSet set;
  for (std::size_t i = 0; i < cards; ++i) set.Cards.push_back(MakeCard(i));
  return set;
}

void BM_FormSetSaveLoad(benchmark::State& state) {
  TTransitFormSet set = MakeSet(static_cast<std::size_t>(state.range(0)));
  TMemoryStream probe;
  set.SaveToStream(probe);
  std::vector<std::uint8_t> copy(probe.Size());
  double seconds = MeasureRatio(
      state,
      [&] {
        TMemoryStream stream;
        set.SaveToStream(stream);
        stream.SetPosition(0);
        TTransitFormSet loaded;
        loaded.LoadFromStream(stream);
        benchmark::DoNotOptimize(loaded);
      },
      [&] {
        std::memcpy(copy.data(), probe.Bytes().data(), copy.size());
        benchmark::ClobberMemory();
      });
  state.counters["bytes"] = static_cast<double>(probe.Size());
  bench::ReportGrowth(state, "save_load", static_cast<double>(state.range(0)), seconds);
}
// Several iterations, so one slow memcpy does not decide the ratio.
BENCHMARK(BM_FormSetSaveLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same field arrays compared by a plain loop: position, tag, type and
// name of every field, as BestMatch pairs them. (Values differ from card to
// card: a loop that compared them too would stop at the first field of
// every card, and time one field against BestMatch's twenty.)
bool PlainSameFields(const TTransitFormCard& a, const TTransitFormCard& b) {
  if (a.Method != b.Method || a.Fields.size() != b.Fields.size()) return false;
  for (std::size_t i = 0; i < a.Fields.size(); ++i) {
    const auto& x = a.Fields[i];
    const auto& y = b.Fields[i];
    if (x.Position != y.Position || x.Tag != y.Tag || x.FieldType != y.FieldType || x.Name != y.Name)
      return false;
  }
  return true;
}

void BM_BestMatch(benchmark::State& state) {
  TTransitFormSet set = MakeSet(static_cast<std::size_t>(state.range(0)));
  const TTransitFormCard page = set.Cards.back();
  double seconds = MeasureRatio(
      state,
      [&] {
        TTransitFormCard target = page;
        benchmark::DoNotOptimize(BestMatch(set, target));
      },
      [&] {
        int found = -1;
        for (std::size_t i = 0; i < set.Cards.size(); ++i) {
          if (PlainSameFields(set.Cards[i], page)) found = static_cast<int>(i);
        }
        benchmark::DoNotOptimize(found);
      });
  bench::ReportGrowth(state, "best_match", static_cast<double>(state.range(0)), seconds);
}
BENCHMARK(BM_BestMatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

const std::u16string kPhrase = u"  The Plug-In's AND Add-Ons of Rock-and-Roll, Limited Edition ";

void BM_NormalizePhrase(benchmark::State& state) {
  TLexicon lexicon;
  MeasureRatio(
      state, [&] { benchmark::DoNotOptimize(lexicon.NormalizePhrase(kPhrase)); },
      [&] {
        // Baseline: a copy lower-cased in ASCII.
        std::u16string copy = kPhrase;
        std::transform(copy.begin(), copy.end(), copy.begin(),
                       [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; });
        benchmark::DoNotOptimize(copy);
      });
}
BENCHMARK(BM_NormalizePhrase);

void BM_ExpandSubstitutions(benchmark::State& state) {
  TLexicon lexicon;
  const std::u16string mark(1, kSubstitutionMark);
  const std::vector<std::u16string> values{u"best " + mark + u"plugins" + mark + u" and " + mark + u"addons" + mark};
  const std::vector<std::u16string> plugins{u"plugins", u"plug ins", u"plug in s"};
  const std::vector<std::u16string> addons{u"addons", u"add ons", u"add on s"};
  MeasureRatio(
      state,
      [&] {
        std::vector<std::u16string> expanded;
        lexicon.ExpandSubstitutions(values, expanded);
        benchmark::DoNotOptimize(expanded);
      },
      [&] {
        // Baseline: the same nine variants put together by hand.
        std::vector<std::u16string> expanded;
        for (const auto& p : plugins) {
          for (const auto& a : addons) expanded.push_back(u"best " + p + u" and " + a);
        }
        benchmark::DoNotOptimize(expanded);
      });
}
BENCHMARK(BM_ExpandSubstitutions);

}  // namespace
