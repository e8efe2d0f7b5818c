// Field binding: the commands on the page field that has the keyboard focus
// (frames included): bind it to a profile field, unbind it, teach the
// manager a synonym, a value or all the values of a list.
#include "bho/BHOUnit.h"
#include "bho/ElementAttributes.h"
#include "bho/FieldBinding.h"
#include "bho/FieldDescription.h"
#include "bho/FieldFilling.h"
#include "bho/HelperDialogs.h"
#include "bho/TextNormalization.h"
#include "common/CommaText.h"
#include "common/HelperSiteCodes.h"
#include "common/StreamPrimitives.h"

namespace pelmora {

using com::ComPtr;

namespace {

// The caller lowers the tag first; only these three count, so a focused link, button or body finds
// no field.
bool IsField(const std::u16string& tag) {
  return tag == u"input" || tag == u"select" || tag == u"textarea";
}

}  // namespace

// Walks the page's forms in order and asks each form's document for its active element; the first
// document whose focus is on a field wins. The item returned is the first form of that document,
// which need not be the form that holds the field. Returns an empty result when the agent is not
// connected or nothing is focused. With rescan the form list is rebuilt first.
TZrBrowserHelperObject::TFocusedField TZrBrowserHelperObject::GetFocusedField(bool rescan,
                                                                              bool refuseFile) {
  return Guarded(site::kGetFocusedField, [&]() -> TFocusedField {
    if (!FAgent->Connected()) return {};
    if (rescan) RefreshPageForms();
    TFocusedField found;
    for (const auto& item : FPageForms) {
      // A document or element that throws here only moves the search on to the next form.
      try {
        auto document = item->FormElement().query<dom::IHTMLElement>()->Document();
        auto active = document ? document->ActiveElement() : nullptr;
        if (active && IsField(bho::AsciiLowerCase(active->TagName()))) {
          found = {item, active};
          break;
        }
      } catch (const std::exception&) {
        // nothing focused in this form's document
      }
    }
    // File inputs cannot be bound: the user is told, and the empty result makes every caller stop.
    if (refuseFile && found.Element && bho::AsciiLowerCase(found.Element->TagName()) == u"input" &&
        bho::GetTypeAttribute(found.Element) == u"file") {
      ShowNotice(nkInformation, u"Cannot bind this field!");
      return {};
    }
    return found;
  });
}

// Fetches the manager's profile fields, logging in as often as the manager asks, then runs the
// bind dialog. On success fieldText holds the edited text, trimmed of control characters,
// profileField holds the chosen name and second holds that row's second column. The chosen group
// and field are remembered as the preselection for the next call. Returns false on a failed call,
// a declined login, an empty list or Cancel.
bool TZrBrowserHelperObject::ChooseProfileField(const std::u16string& caption,
                                                std::u16string& fieldText, std::u16string& second,
                                                std::u16string& profileField) {
  return Guarded(site::kChooseProfileField, [&] {
    com::Variant list;
    for (;;) {
      WordBool needLogin;
      if (!TryServer([&](IPlmServer& server) { server.GetProfileFields(list, needLogin); }))
        return false;
      if (!needLogin) break;
      if (!FAgent->PromptLogin()) return false;
    }
    std::vector<std::u16string> strings;
    VariantToWideStrings(list, strings);
    TBindChoice choice;
    // The flat list is read as triples of name, second and group: 7 strings give 2 rows, and the
    // seventh string is dropped.
    for (std::size_t i = 0; i + 2 < strings.size(); i += 3)
      choice.Rows.push_back({strings[i], strings[i + 1], strings[i + 2]});
    if (choice.Rows.empty()) return false;
    choice.Caption = caption;
    choice.SynonymText = fieldText;
    // A field that is already bound preselects its own profile field; otherwise the last choice is
    // offered.
    if (!profileField.empty()) {
      choice.PreselectField = profileField;
    } else {
      choice.PreselectGroup = FLastBindGroup;
      choice.PreselectField = FLastBindField;
    }
    if (!RunBindDialog(FWindowHandle, choice)) return false;
    fieldText = bho::TrimControls(choice.SynonymText);
    FLastBindGroup = choice.ChosenGroup;
    FLastBindField = choice.Chosen;
    // Cleared first, so a chosen name that matches no row leaves second empty; the first matching
    // row wins.
    second.clear();
    for (const auto& row : choice.Rows) {
      if (row.Name == choice.Chosen) {
        second = row.Second;
        break;
      }
    }
    profileField = choice.Chosen;
    return true;
  });
}

// The field's current binding preselects the dialog. After the dialog the page is checked again,
// because it may have changed while the dialog was open. The field is rebound only when the
// manager finds a value and FillElement succeeds. Otherwise the old binding stays when the value
// is not found or a login is needed, and the field is left unbound when the fill fails.
void TZrBrowserHelperObject::BindFocusedField() {
  Guarded(site::kBindFocusedField, [&] {
    TFocusedField focused = GetFocusedField(true, true);
    if (!focused.Element) return;
    std::u16string profileField =
        bho::GetElementAttribute(focused.Element, bho::kProfileFieldAttribute).value_or(u"");
    std::u16string text, second;
    if (!ChooseProfileField(u"Bind field", text, second, profileField)) return;
    if (!StillOnPage(focused)) return;
    bho::TFieldDescription field = bho::DescribeElement(focused.Element);
    bho::TProfileValueRequest request;
    request.Tag = field.Tag;
    request.Type = field.Type;
    request.Name = field.Name;
    request.PageUrl = FAgent->PageUrl();
    request.ProfileField = profileField;
    request.Value = field.Value;
    try {
      FAgent->LookupProfileValue(request);
    } catch (const std::exception& error) {
      ManagerCallFailed(error);
      return;
    }
    // No login is prompted here: a locked manager leaves the field as it was.
    if (request.NeedLogin || !request.Found) return;
    auto& tracker = focused.Item->ChangeTracker();
    bho::MarkFieldBinding(focused.Element, u"", &tracker);
    if (bho::FillElement(focused.Element, request.ValueKind, request.Value,
                         ParseCommaText(request.Alternatives), FAgent->Lexicon()))
      bho::MarkFieldBinding(focused.Element, profileField, &tracker);
  });
}

// False once the helper is unhooked or the field's form has left the page.
bool TZrBrowserHelperObject::StillOnPage(const TFocusedField& field) const {
  return FHooked && field.Item && !field.Item->Removed();
}

// Uses the form list as it stands, without a rescan. It empties the binding attribute, the
// background colour and the title, and a failure part way leaves the remaining steps undone.
void TZrBrowserHelperObject::UnbindFocusedField() {
  Guarded(site::kUnbindFocusedField, [&] {
    try {
      TFocusedField focused = GetFocusedField(false, false);
      if (!focused.Element) return;
      focused.Element->SetAttribute(bho::kProfileFieldAttribute, com::Variant(u""), 0);
      focused.Element->Style()->SetBackgroundColor(u"");
      focused.Element->SetTitle(u"");
    } catch (const std::exception&) {
      // the field stays as it is
    }
  });
}

void TZrBrowserHelperObject::AddFieldSynonym() {
  Guarded(site::kAddFieldSynonym, [&] {
    TFocusedField focused = GetFocusedField(true, true);
    if (!focused.Element) return;
    std::u16string synonym = bho::DescribeElement(focused.Element).Name;
    std::u16string second, profileField;
    // The field's own name is offered as the synonym; an emptied synonym ends the command.
    if (!ChooseProfileField(u"Add field synonim", synonym, second, profileField) || synonym.empty())
      return;
    // Checked again because the connection may have dropped while the dialog was open.
    if (FAgent->Connected())
      TryServer([&](IPlmServer& server) { server.PutSynonym(profileField, synonym, -1); });
  });
}

void TZrBrowserHelperObject::AddFieldValue() {
  Guarded(site::kAddFieldValue, [&] {
    TFocusedField focused = GetFocusedField(true, true);
    if (!focused.Element) return;
    bho::TFieldDescription field = bho::DescribeElement(focused.Element);
    std::vector<std::u16string> values;
    // A select gives the texts of its selected options, and any other field gives its value;
    // several values are shown as one comma text.
    if (auto select = focused.Element.query<dom::IHTMLSelectElement>()) {
      values = ParseCommaText(bho::GetSelectedOptionTexts(select));
    } else {
      values.push_back(field.Value);
    }
    if (values.empty()) return;
    std::u16string text = values.size() == 1 ? values.front() : CommaText(values);
    std::u16string second, profileField;
    if (!ChooseProfileField(u"Add field value", text, second, profileField)) return;
    std::u16string value = CommaText(values);
    if (value.empty() || !FAgent->Connected()) return;
    // Retries after each successful login; no login needed, or a declined one, ends the loop.
    for (;;) {
      WordBool needLogin;
      if (!TryServer(
              [&](IPlmServer& server) { server.PutFieldValue(0, profileField, value, needLogin); }))
        return;
      if (!needLogin || !FAgent->PromptLogin()) return;
    }
  });
}

// Sends every option text of a select, each followed by CR LF, or another field's value, with no
// dialog in between.
void TZrBrowserHelperObject::AddAllFieldValues() {
  Guarded(site::kAddAllFieldValues, [&] {
    TFocusedField focused = GetFocusedField(true, true);
    if (!focused.Element) return;
    std::u16string text;
    if (auto select = focused.Element.query<dom::IHTMLSelectElement>()) {
      for (std::int32_t i = 0, n = select->Length(); i < n; ++i) {
        if (auto option = select->Item(i).query<dom::IHTMLOptionElement>())
          text += option->Text() + u"\r\n";
      }
    } else {
      text = bho::DescribeElement(focused.Element).Value;
    }
    if (FAgent->Connected()) TryServer([&](IPlmServer& server) { server.PutFieldValues(text); });
  });
}

}  // namespace pelmora
