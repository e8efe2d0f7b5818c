#include <algorithm>
#include <set>

#include "bho/DateParts.h"
#include "bho/ElementAttributes.h"
#include "bho/FieldBinding.h"
#include "bho/FieldDescription.h"
#include "bho/FieldFilling.h"
#include "bho/FormItem.h"
#include "bho/ListContent.h"
#include "bho/ProfileCandidates.h"
#include "bho/RequireInterface.h"
#include "bho/SelectFilling.h"
#include "bho/TextInputTypes.h"
#include "common/CommaText.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "common/PlmServer.h"
#include "common/TransitMatch.h"
#include "platform/dom/SelectElement.h"
#include "platform/dom/TextAreaElement.h"

namespace pelmora::bho {

namespace {

using Element = com::ComPtr<dom::IHTMLElement>;

bool IsBlank(const std::u16string& value) {
  return std::all_of(value.begin(), value.end(), [](char16_t c) { return c <= u' '; });
}

// Runs action on each element of the list; an element that fails is skipped,
// while the system's own errors (a navigation under way) go on to the caller.
template <class Item, class Action>
void ForEachElement(const std::vector<Item>& elements, Action action) {
  for (const Item& element : elements) {
    try {
      action(element);
    } catch (const EZrException&) {
      throw;
    } catch (const std::exception&) {
    }
  }
}

std::vector<Element> Collect(const com::ComPtr<dom::IHTMLElementCollection>& collection) {
  std::vector<Element> elements;
  if (!collection) return elements;
  std::int32_t length = collection->Length();
  for (std::int32_t i = 0; i < length; ++i) {
    if (Element element = collection->Item(i)) elements.push_back(std::move(element));
  }
  return elements;
}

// The page a profile look-up names: the manager answers a password, or a
// value the user bound, only for the page it was bound on, so a frame of
// another origin names none.
std::u16string LookUpPage(IFillingAgent& agent, TProfileReach reach) {
  return reach == TProfileReach::OwnPage ? agent.PageUrl() : std::u16string();
}

// Asks the manager for the field's profile value; true when it was found.
bool LookUp(IFillingAgent& agent, TProfileValueRequest& request, TProfileReach reach) {
  request.PageUrl = LookUpPage(agent, reach);
  request.ValueKind = vkPlain;
  agent.LookupProfileValue(request);
  return request.Found;
}

// The manager's answer to a probe; while it is locked, prompts for the login
// when askLogin, else answers false at once. False when it stays locked.
bool ManagerReady(IFillingAgent& agent, const std::u16string& profile, bool askLogin,
                  TProfileReach reach) {
  TProfileValueRequest probe;
  probe.Profile = profile;
  LookUp(agent, probe, reach);
  while (probe.NeedLogin) {
    if (!askLogin || !agent.PromptLogin()) return false;
    probe.NeedLogin = false;
    LookUp(agent, probe, reach);
  }
  return true;
}

// The names of the radio groups with a chosen button.
std::set<std::u16string> CheckedRadioGroups(const std::vector<TProfileCandidate>& candidates) {
  std::set<std::u16string> names;
  for (const auto& candidate : candidates)
    if (candidate.Field.Type == u"radio" && candidate.Field.Value == u"true") names.insert(candidate.Field.Name);
  return names;
}

// Whether only-empty lets the field be filled: a text holding only white
// space, a list still showing its default choice, a radio group with no
// chosen button count as empty.
bool IsEmpty(const TProfileCandidate& candidate, const std::set<std::u16string>& chosenGroups) {
  const TFieldDescription& field = candidate.Field;
  if (field.Tag == u"input" && field.Type == u"radio") return !chosenGroups.contains(field.Name);
  return IsBlank(field.Value) || (field.Tag == u"select" && candidate.ShowsDefault);
}

// Makes the answer fit the part of the value the field asks for: a part of
// a birth date gets that part's texts. False when the value has no such part.
bool FitToKind(TProfileValueRequest& request, TFieldKind kind) {
  if (kind != TFieldKind::BirthDay && kind != TFieldKind::BirthMonth && kind != TFieldKind::BirthYear)
    return true;
  auto date = ParseDate(request.Value);
  if (!date) return false;
  std::vector<std::u16string> texts = DatePartTexts(*date, kind);
  request.Value = texts.front();
  request.Alternatives = CommaText(texts);
  request.ValueKind = vkSynonyms;
  return true;
}

// Whether a radio button stands for the answered value: its value or its
// label reads as the value or one of its other names.
bool StandsFor(const Element& element, const TProfileValueRequest& request) {
  std::vector<std::u16string> names = ParseCommaText(request.Alternatives);
  names.push_back(request.Value);
  for (auto& name : names) name = FoldOptionText(name);
  auto input = RequireInterface<dom::IHTMLInputElement>(element);
  for (const auto& text : {input->Value(), element->LabelText()})
    if (std::find(names.begin(), names.end(), FoldOptionText(text)) != names.end()) return true;
  return false;
}

// Puts the answer into the field; a radio button is chosen when it stands
// for the value.
bool FillCandidate(const TProfileCandidate& candidate, const TProfileValueRequest& answer,
                   const TLexicon& lexicon) {
  const Element& element = candidate.Element;
  std::vector<std::u16string> alternatives = ParseCommaText(answer.Alternatives);
  if (candidate.Field.Tag == u"select")
    return FillSelectElement(RequireInterface<dom::IHTMLSelectElement>(element), answer.ValueKind, answer.Value,
                             alternatives, lexicon);
  if (candidate.Field.Tag == u"textarea")
    return FillTextAreaElement(RequireInterface<dom::IHTMLTextAreaElement>(element), answer.ValueKind,
                               answer.Value, alternatives);
  auto input = RequireInterface<dom::IHTMLInputElement>(element);
  if (candidate.Field.Type == u"radio")
    return StandsFor(element, answer) && FillInputElement(input, answer.ValueKind, u"true", {});
  return FillInputElement(input, answer.ValueKind, answer.Value, alternatives);
}

}  // namespace

void TFormItem::FillFromStoredFields(IFillingAgent& agent, const TTransitFormSet& set,
                                     bool onlyEmpty) {
  Guarded(site::kFormItemFillFromStoredFields, [&] {
    ForEachElement(Collect(formElement_->Elements()), [&](const Element& element) {
      TFieldDescription field = DescribeElement(element);
      if (field.Tag.empty()) return;
      if (field.Tag == u"input" && TakesNoUserValue(field.Type)) return;
      if (onlyEmpty && !IsBlank(field.Value)) return;
      if (!element->IsVisibleToUser()) return;
      TTransitField probe;
      probe.Name = field.Name;
      probe.Tag = field.Tag;
      probe.FieldType = field.Type;
      if (!FindStoredField(set, probe)) return;
      if (FillElement(element, probe.ValueKind, probe.Value, ParseCommaText(probe.Alternatives),
                      agent.Lexicon()) &&
          !probe.ProfileField.empty()) {
        MarkFieldBinding(element, probe.ProfileField, &changeTracker_);
      }
    });
  });
}

bool TFormItem::FillFromProfile(IFillingAgent& agent, const std::u16string& profile,
                                bool onlyEmpty, bool askLogin, TProfileReach reach) {
  // The prompt turns the message loop: the page may be left meanwhile, and
  // the item with it.
  std::shared_ptr<TFormItem> self = weak_from_this().lock();
  return Guarded(site::kFormItemFillFromProfile, [&] {
    try {
      if (!ManagerReady(agent, profile, askLogin, reach)) return false;
    } catch (const std::exception&) {
      return true;  // no manager to ask
    }
    if (removed_) return true;
    std::vector<TProfileCandidate> candidates = ProfileCandidates(formElement_);
    std::set<std::u16string> chosenGroups = CheckedRadioGroups(candidates);
    ForEachElement(candidates, [&](const TProfileCandidate& candidate) {
      const TFieldDescription& field = candidate.Field;
      // A read-only or disabled field, or one in a search form.
      if (!candidate.Verdict.why.empty()) return;
      if (onlyEmpty && !IsEmpty(candidate, chosenGroups)) return;
      if (reach == TProfileReach::ForeignFrame && field.Type == u"password") return;
      TProfileValueRequest request;
      request.Profile = profile;
      request.Tag = field.Tag;
      request.Type = field.Tag == u"input" ? field.Type : u"";
      request.Name = field.Name;
      // A field the page names nothing known by, or one never filled, gets
      // only what the user bound it to or a synonym of his.
      request.SuggestedField = ProfileFieldOf(candidate.Verdict.kind);
      if (request.SuggestedField.empty()) request.SuggestedField = kNoProfileField;
      if (!LookUp(agent, request, reach) || !FitToKind(request, candidate.Verdict.kind)) return;
      if (FillCandidate(candidate, request, agent.Lexicon()) && agent.AutoBindEnabled() &&
          !request.ProfileField.empty()) {
        MarkFieldBinding(candidate.Element, request.ProfileField, &changeTracker_);
      }
    });
    return true;
  });
}

void TFormItem::ClearFields() {
  Guarded(site::kFormItemClearFields, [&] {
    ForEachElement(Collect(formElement_->Tags(u"input")), [&](const Element& element) {
      auto input = RequireInterface<dom::IHTMLInputElement>(element);
      std::u16string type = AsciiLowerCase(input->Type());
      if (type == u"checkbox" || type == u"radio") {
        input->SetChecked(false);
      } else if (IsTextInputType(type)) {
        input->SetValue(u"");
      } else {
        return;
      }
      MarkFieldBinding(element, u"", &changeTracker_);
    });
    ForEachElement(Collect(formElement_->Tags(u"select")), [&](const Element& element) {
      ClearSelectElement(RequireInterface<dom::IHTMLSelectElement>(element));
      MarkFieldBinding(element, u"", &changeTracker_);
    });
    ForEachElement(Collect(formElement_->Tags(u"textarea")), [&](const Element& element) {
      RequireInterface<dom::IHTMLTextAreaElement>(element)->SetValue(u"");
      MarkFieldBinding(element, u"", &changeTracker_);
    });
  });
}

}  // namespace pelmora::bho
