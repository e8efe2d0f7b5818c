#include "bho/FieldClassifier.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

#include "bho/FieldWords.h"
#include "bho/ListContent.h"
#include "platform/com/WideText.h"

namespace pelmora::bho {

namespace {

using K = TFieldKind;

// How much each signal says. A label is what the user reads; a name was
// written for the page's programmers and is often reused or abbreviated.
constexpr double kLabelWeight = 4;
constexpr double kAriaLabelWeight = 4;
constexpr double kPlaceholderWeight = 3;
constexpr double kNameWeight = 3;
constexpr double kIdWeight = 2;
constexpr double kTitleWeight = 2;
constexpr double kTypeWeight = 3;
constexpr double kOptionsWeight = 6;
// What the words of a name before its last count.
constexpr double kLeadingWordShare = 0.6;
// The least a kind must gather to be taken.
constexpr double kEnough = 1.5;

// The words that name a part of a date.
enum class TDatePart { None, Day, Month, Year };

constexpr std::pair<std::u16string_view, TDatePart> kDatePartWords[] = {
    {u"day", TDatePart::Day},     {u"dd", TDatePart::Day},        {u"d", TDatePart::Day},
    {u"tag", TDatePart::Day},     {u"jour", TDatePart::Day},      {u"jj", TDatePart::Day},
    {u"dia", TDatePart::Day},     {u"día", TDatePart::Day},       {u"giorno", TDatePart::Day},
    {u"gg", TDatePart::Day},      {u"dag", TDatePart::Day},       {u"день", TDatePart::Day},
    {u"dzień", TDatePart::Day},   {u"den", TDatePart::Day},       {u"nap", TDatePart::Day},
    {u"gün", TDatePart::Day},     {u"日", TDatePart::Day},        {u"일", TDatePart::Day},
    {u"month", TDatePart::Month}, {u"mm", TDatePart::Month},      {u"m", TDatePart::Month},
    {u"mon", TDatePart::Month},   {u"monat", TDatePart::Month},   {u"mois", TDatePart::Month},
    {u"mes", TDatePart::Month},   {u"mese", TDatePart::Month},    {u"maand", TDatePart::Month},
    {u"месяц", TDatePart::Month}, {u"miesiąc", TDatePart::Month}, {u"měsíc", TDatePart::Month},
    {u"hónap", TDatePart::Month}, {u"ay", TDatePart::Month},      {u"月", TDatePart::Month},
    {u"월", TDatePart::Month},    {u"year", TDatePart::Year},     {u"yyyy", TDatePart::Year},
    {u"yy", TDatePart::Year},     {u"y", TDatePart::Year},        {u"jahr", TDatePart::Year},
    {u"année", TDatePart::Year},  {u"annee", TDatePart::Year},    {u"aaaa", TDatePart::Year},
    {u"año", TDatePart::Year},    {u"ano", TDatePart::Year},      {u"anno", TDatePart::Year},
    {u"jaar", TDatePart::Year},   {u"год", TDatePart::Year},      {u"rok", TDatePart::Year},
    {u"év", TDatePart::Year},     {u"yıl", TDatePart::Year},      {u"年", TDatePart::Year},
    {u"년", TDatePart::Year},
};

// The part of a date the words of a name or label name ("dob_day",
// "date_of_birth_m", "Jahr"); none when they name several ("dd/mm/yyyy").
TDatePart DatePartOfWords(const std::u16string& text) {
  TDatePart found = TDatePart::None;
  for (const auto& word : SplitFieldWords(text)) {
    for (const auto& [known, part] : kDatePartWords) {
      if (word != known) continue;
      if (found != TDatePart::None && found != part) return TDatePart::None;
      found = part;
    }
  }
  return found;
}

TDatePart DatePartOfList(TListContent content) {
  switch (content) {
    case TListContent::Days:
      return TDatePart::Day;
    case TListContent::Months:
      return TDatePart::Month;
    case TListContent::Years:
      return TDatePart::Year;
    default:
      return TDatePart::None;
  }
}

K BirthPart(TDatePart part) {
  switch (part) {
    case TDatePart::Day:
      return K::BirthDay;
    case TDatePart::Month:
      return K::BirthMonth;
    case TDatePart::Year:
      return K::BirthYear;
    default:
      return K::BirthDate;
  }
}

bool IsBirthKind(K kind) {
  return kind == K::BirthDate || kind == K::BirthDay || kind == K::BirthMonth ||
         kind == K::BirthYear;
}

K KindOfList(TListContent content) {
  switch (content) {
    case TListContent::Countries:
      return K::Country;
    case TListContent::States:
      return K::State;
    case TListContent::Genders:
      return K::Gender;
    case TListContent::Salutations:
      return K::Title;
    default:
      return K::Unknown;
  }
}

class TWeighing {
 public:
  // Adds the known words of the text, each kind once (the most it is
  // said), so that a label read twice counts once; false when it holds
  // none. In a name the last word found names the field ("billing_email",
  // "userMailAddress"), the words before it count less.
  bool Words(const char* signal, const std::u16string& text, double weight,
             bool lastWordLeads = false) {
    if (text.empty()) return false;
    auto words = FindFieldWords(text);
    std::map<K, TFieldEvidence> strongest;
    for (std::size_t i = 0; i < words.size(); ++i) {
      double lead = lastWordLeads && i + 1 < words.size() ? kLeadingWordShare : 1;
      TFieldEvidence said{signal, words[i].word, words[i].kind, weight * words[i].strength * lead,
                          words[i].strength < 1};
      auto [known, added] = strongest.emplace(said.kind, said);
      if (!added && said.weight > known->second.weight) known->second = said;
    }
    for (const auto& [kind, said] : strongest)
      Add(said.signal.c_str(), said.word, kind, said.weight, said.generic);
    return !words.empty();
  }
  void Add(const char* signal, const std::u16string& word, K kind, double weight,
           bool generic = false) {
    evidence_.push_back({signal, word, kind, weight, generic});
    scores_[kind] += weight;
  }
  // The kind with the most, when it has enough and more than any other; a
  // field said to be a user name as much as an e-mail address ("User name
  // or e-mail") takes the e-mail address, which such a field accepts.
  K Best() const {
    K best = K::Unknown, runnerUp = K::Unknown;
    double top = 0, second = 0;
    for (const auto& [kind, score] : scores_) {
      if (score > top) {
        second = top, runnerUp = best, top = score, best = kind;
      } else if (score > second) {
        second = score, runnerUp = kind;
      }
    }
    if (top < kEnough) return K::Unknown;
    if (top > second) return best;
    bool userOrMail = (best == K::UserName && runnerUp == K::Email) ||
                      (best == K::Email && runnerUp == K::UserName);
    return userOrMail ? K::Email : K::Unknown;
  }
  void Drop(K kind) {
    scores_.erase(kind);
    std::erase_if(evidence_, [&](const auto& e) { return e.kind == kind; });
  }
  std::vector<TFieldEvidence>& Evidence() { return evidence_; }

 private:
  std::map<K, double> scores_;
  std::vector<TFieldEvidence> evidence_;
};

}  // namespace

TFieldClass ClassifyField(const TFieldSignals& signals, TFieldKind previous) {
  TFieldClass verdict;
  if (signals.Disabled || signals.ReadOnly) {
    verdict.kind = K::Unknown;
    verdict.why = signals.Disabled ? "disabled" : "read-only";
    return verdict;
  }
  if (K token = KindOfAutocomplete(signals.Autocomplete); token != K::Unknown) {
    verdict.kind = token;
    verdict.evidence.push_back({"autocomplete", signals.Autocomplete, token, 100});
    return verdict;
  }
  TWeighing weighing;
  weighing.Words("label", signals.Label, kLabelWeight);
  weighing.Words("aria-label", signals.AriaLabel, kAriaLabelWeight);
  weighing.Words("placeholder", signals.Placeholder, kPlaceholderWeight);
  weighing.Words("title", signals.Title, kTitleWeight);
  // The id is most often the name again, or its last words: it speaks only
  // when the name says nothing.
  if (!weighing.Words("name", signals.Name, kNameWeight))
    weighing.Words("id", signals.Id, kIdWeight);
  static const std::pair<std::u16string_view, K> kTypes[] = {{u"email", K::Email},
                                                             {u"tel", K::Phone},
                                                             {u"url", K::WebSite},
                                                             {u"password", K::Password},
                                                             {u"search", K::Search}};
  for (const auto& [type, kind] : kTypes)
    if (signals.Type == type)
      weighing.Add("type", signals.Type, kind,
                   kind == K::Password || kind == K::Search ? 10 : kTypeWeight);
  TListContent content =
      signals.Tag == u"select" ? ReadListContent(signals.Options) : TListContent::Other;
  if (K listed = KindOfList(content); listed != K::Unknown)
    weighing.Add("options", u"", listed, kOptionsWeight);
  // "Title" on a text field is a subject far more often than a salutation.
  bool chosen = signals.Tag == u"select" || signals.Type == u"radio";
  if (!chosen) weighing.Drop(K::Title);

  K kind = weighing.Best();
  TDatePart part = DatePartOfList(content);
  for (const auto& text : {signals.Name, signals.Id, signals.Label})
    if (part == TDatePart::None) part = DatePartOfWords(text);
  if (kind == K::BirthDate) kind = BirthPart(part);
  // A date's later parts after its first: "Date of birth [day] [month] [year]".
  if (kind == K::Unknown && part != TDatePart::None && IsBirthKind(previous)) {
    kind = BirthPart(part);
    weighing.Add("previous field", u"", kind, 0);
  }
  verdict.kind = kind;
  verdict.evidence = std::move(weighing.Evidence());
  verdict.genericName =
      kind == K::FullName &&
      std::all_of(verdict.evidence.begin(), verdict.evidence.end(),
                  [](const auto& e) { return e.kind != K::FullName || e.generic; });
  return verdict;
}

bool LeftAlone(const TFieldClass& verdict) {
  return !verdict.why.empty() || IsNeverFilled(verdict.kind);
}

std::string ExplainFieldClass(const TFieldClass& verdict) {
  std::string line(KindName(verdict.kind));
  if (!verdict.why.empty()) return line + " (" + verdict.why + ")";
  if (IsNeverFilled(verdict.kind)) line = "never filled: " + line;
  std::string sep = " <- ";
  for (const auto& e : verdict.evidence) {
    line += sep + e.signal;
    if (!e.word.empty()) line += " \"" + com::ToUtf8(e.word) + "\"";
    line += " " + std::string(KindName(e.kind));
    if (e.weight < 100) {
      char weight[16];
      std::snprintf(weight, sizeof weight, " +%.1f", e.weight);
      line += weight;
    }
    sep = ", ";
  }
  return line;
}

}  // namespace pelmora::bho
