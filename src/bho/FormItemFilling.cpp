#include <algorithm>
#include <array>

#include "bho/ElementAttributes.h"
#include "bho/FieldBinding.h"
#include "bho/FieldDescription.h"
#include "bho/FieldFilling.h"
#include "bho/FormItem.h"
#include "bho/RequireInterface.h"
#include "bho/SelectFilling.h"
#include "bho/TextInputTypes.h"
#include "common/CommaText.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "common/TransitMatch.h"
#include "platform/dom/SelectElement.h"
#include "platform/dom/TextAreaElement.h"

namespace pelmora::bho {

namespace {

using Element = com::ComPtr<dom::IHTMLElement>;

// Inputs that carry no value of the user's own.
bool TakesNoUserValue(const std::u16string& type) {
  static constexpr std::array<std::u16string_view, 5> kSkipped = {u"hidden", u"submit", u"reset",
                                                                  u"file", u"button"};
  return std::find(kSkipped.begin(), kSkipped.end(), type) != kSkipped.end();
}

bool IsBlank(const std::u16string& value) {
  return std::all_of(value.begin(), value.end(), [](char16_t c) { return c <= u' '; });
}

// Runs action on each element of the list; an element that fails is skipped,
// while the system's own errors (a navigation under way) go on to the caller.
template <class Action>
void ForEachElement(const std::vector<Element>& elements, Action action) {
  for (const Element& element : elements) {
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
    // Asks for the field's value and, when one came, fills and binds it.
    auto fillFromAnswer = [&](const Element& element, const std::u16string& tag,
                              const std::u16string& type, const std::u16string& name, auto fill) {
      TProfileValueRequest request;
      request.Profile = profile;
      request.Tag = tag;
      request.Type = type;
      request.Name = name;
      if (!element->IsVisibleToUser() || !LookUp(agent, request, reach)) return;
      if (fill(request) && agent.AutoBindEnabled() && !request.ProfileField.empty()) {
        MarkFieldBinding(element, request.ProfileField, &changeTracker_);
      }
    };
    ForEachElement(Collect(formElement_->Tags(u"input")), [&](const Element& element) {
      auto input = RequireInterface<dom::IHTMLInputElement>(element);
      TFieldDescription field = DescribeInputElement(input);
      if (TakesNoUserValue(field.Type) || (onlyEmpty && !IsBlank(field.Value))) return;
      if (reach == TProfileReach::ForeignFrame && field.Type == u"password") return;
      fillFromAnswer(element, u"input", field.Type, field.Name, [&](const TProfileValueRequest& r) {
        return FillInputElement(input, r.ValueKind, r.Value, ParseCommaText(r.Alternatives));
      });
    });
    ForEachElement(Collect(formElement_->Tags(u"select")), [&](const Element& element) {
      auto select = RequireInterface<dom::IHTMLSelectElement>(element);
      bool showsDefault = false;
      TFieldDescription field = DescribeSelectElement(select, showsDefault);
      // A list still showing its default choice counts as empty.
      if (onlyEmpty && !IsBlank(field.Value) && !showsDefault) return;
      fillFromAnswer(element, u"select", u"", field.Name, [&](const TProfileValueRequest& r) {
        return FillSelectElement(select, r.ValueKind, r.Value, ParseCommaText(r.Alternatives),
                                 agent.Lexicon());
      });
    });
    ForEachElement(Collect(formElement_->Tags(u"textarea")), [&](const Element& element) {
      auto textArea = RequireInterface<dom::IHTMLTextAreaElement>(element);
      TFieldDescription field = DescribeTextAreaElement(textArea);
      if (onlyEmpty && !IsBlank(field.Value)) return;
      fillFromAnswer(element, u"textarea", u"", field.Name, [&](const TProfileValueRequest& r) {
        return FillTextAreaElement(textArea, r.ValueKind, r.Value, ParseCommaText(r.Alternatives));
      });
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
