#include "bho/ProfileCandidates.h"

#include <algorithm>

#include "bho/FieldSignals.h"
#include "bho/RequireInterface.h"
#include "bho/TextInputTypes.h"
#include "common/ErrorReport.h"
#include "platform/dom/SelectElement.h"
#include "platform/dom/TextAreaElement.h"

namespace pelmora::bho {

namespace {

// The candidate for one element of the tag, or none.
std::optional<TProfileCandidate> CandidateOf(const ComPtr<dom::IHTMLElement>& element,
                                             const std::u16string& tag) {
  TProfileCandidate candidate{element, {}, false, {}};
  if (tag == u"input") {
    candidate.Field = DescribeInputElement(RequireInterface<dom::IHTMLInputElement>(element));
    if (TakesNoUserValue(candidate.Field.Type) || candidate.Field.Type == u"checkbox")
      return std::nullopt;
  } else if (tag == u"select") {
    candidate.Field = DescribeSelectElement(RequireInterface<dom::IHTMLSelectElement>(element),
                                            candidate.ShowsDefault);
  } else {
    candidate.Field = DescribeTextAreaElement(RequireInterface<dom::IHTMLTextAreaElement>(element));
  }
  if (!element->IsVisibleToUser()) return std::nullopt;
  return candidate;
}

bool Holds(const std::vector<TProfileCandidate>& candidates, TFieldKind kind) {
  return std::any_of(candidates.begin(), candidates.end(),
                     [&](const auto& candidate) { return candidate.Verdict.kind == kind; });
}

// A search form: a search box, and nothing that only a person's own data
// answers (a search form with a country or a name list filters, it asks
// nothing of the user). A page that wraps everything in one form, its site
// search box included, still asks for the e-mail or password it holds.
bool IsSearchForm(const std::vector<TProfileCandidate>& candidates) {
  using K = TFieldKind;
  if (!Holds(candidates, K::Search)) return false;
  for (K personal : {K::Email, K::Password, K::Phone, K::MobilePhone, K::FirstName, K::LastName,
                     K::UserName, K::AddressLine1, K::Postcode})
    if (Holds(candidates, personal)) return false;
  return true;
}

// What the form as a whole tells of its fields: a search form's get
// nothing; a field told only as a "name" is the last name beside a first
// name field ("Vorname", "Name"), the first name beside a last name field
// ("Nombre", "Apellidos"), else the full name.
void ReadAsOneForm(std::vector<TProfileCandidate>& candidates) {
  if (IsSearchForm(candidates)) {
    for (auto& candidate : candidates)
      if (candidate.Verdict.why.empty()) candidate.Verdict.why = "in a search form";
    return;
  }
  bool first = Holds(candidates, TFieldKind::FirstName),
       last = Holds(candidates, TFieldKind::LastName);
  if (first == last) return;
  for (auto& candidate : candidates) {
    if (!candidate.Verdict.genericName) continue;
    candidate.Verdict.kind = first ? TFieldKind::LastName : TFieldKind::FirstName;
    candidate.Verdict.evidence.push_back({first ? "beside a first name" : "beside a last name", u"",
                                          candidate.Verdict.kind, 0, false});
  }
}

}  // namespace

std::vector<TProfileCandidate> ProfileCandidates(const ComPtr<dom::IHTMLFormElement>& form) {
  std::vector<TProfileCandidate> candidates;
  for (const std::u16string tag : {u"input", u"select", u"textarea"}) {
    auto collection = form->Tags(tag);
    TFieldKind previous = TFieldKind::Unknown;
    for (std::int32_t i = 0, n = collection ? collection->Length() : 0; i < n; ++i) {
      try {
        auto element = collection->Item(i);
        auto candidate = element ? CandidateOf(element, tag) : std::nullopt;
        if (!candidate) continue;
        const TFieldDescription& field = candidate->Field;
        candidate->Verdict = ClassifyField(
            ReadFieldSignals(element, tag, tag == u"input" ? field.Type : u"", field.Name),
            previous);
        previous = candidate->Verdict.kind;
        candidates.push_back(std::move(*candidate));
      } catch (const EZrException&) {
        throw;
      } catch (const std::exception&) {
      }
    }
  }
  ReadAsOneForm(candidates);
  return candidates;
}

}  // namespace pelmora::bho
