/*
 * Builds the helper's dialogs from the agent's and manager's data and reads the user's answers
 * back. Lists reach the store dialog as CR LF separated lines, and the bind dialog receives the
 * rows grouped in the order their groups first occur. Both are owned by the given window, and the
 * question box goes through the current presenter.
 */
#include "bho/HelperDialogs.h"

#include <algorithm>

#include "common/StreamPrimitives.h"
#include "dialogs/ProfileBindFieldUnit.h"
#include "dialogs/StoreDialogUnit.h"
#include "platform/com/WideText.h"
#include "platform/forms/Forms.h"

namespace pelmora {

namespace {

// The compact dialogs of view mode 1 are at least this big, with the banner on top.
constexpr int kBannerDialogMinWidth = 476;
constexpr int kBannerDialogMinHeight = 320;

// Each item ends with CR LF: {"a","b"} gives "a\r\nb\r\n", and an empty list gives empty text.
std::u16string Lines(const std::vector<std::u16string>& items) {
  std::u16string text;
  for (const auto& item : items) text += item + u"\r\n";
  return text;
}

// A string is taken as it is, an array becomes lines, and any other variant gives empty text.
std::u16string LinesOfVariant(const com::Variant& value) {
  if (value.type() == com::VarType::String) return value.asString();
  std::vector<std::u16string> items;
  if (value.isArray()) VariantToWideStrings(value, items);
  return Lines(items);
}

}  // namespace

bool RunStoreDialog(TPelmoraAgent& agent, win::HWND owner, const std::u16string& title,
                    const com::Variant& existingLines, bool withOption, TStoreAnswers& answers) {
  TPMStoreDialog dialog;
  dialog.SetOwnerWindow(owner);
  if (agent.ViewMode() == 1) {
    dialog.SetMinSize(kBannerDialogMinWidth, kBannerDialogMinHeight);
    agent.EmbedBanner(dialog);
  }
  std::u16string profiles = Lines(agent.Profiles().Names());
  std::u16string existing = LinesOfVariant(existingLines);
  if (!withOption)
    return dialog.Execute(title, existing, answers.DefaultMode, answers.Name, answers.Profile,
                          profiles);
  // The dialog takes the option as -1 or 0, and any nonzero value it hands back counts as checked.
  std::int16_t onlyEmpty = answers.FillOnlyEmpty ? -1 : 0;
  bool ok = dialog.ExecuteWithOption(title, existing, answers.DefaultMode, onlyEmpty, answers.Name,
                                     answers.Profile, profiles);
  answers.FillOnlyEmpty = onlyEmpty != 0;
  return ok;
}

bool RunBindDialog(win::HWND owner, TBindChoice& choice) {
  TProfileBindFieldForm dialog;
  dialog.SetOwnerWindow(owner);
  TProfileBindFieldForm::TGroups groups;
  // Each group is a vector whose first entry is the group's name: rows (A,x), (B,y), (A,z) give
  // [[A,x,z],[B,y]].
  for (const auto& row : choice.Rows) {
    std::string group = com::ToUtf8(row.Group);
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const std::vector<std::string>& g) { return g.front() == group; });
    if (it == groups.end()) it = groups.insert(groups.end(), {group});
    it->push_back(com::ToUtf8(row.Name));
  }
  if (!choice.SynonymText.empty()) dialog.SetSynonymText(com::ToUtf8(choice.SynonymText));
  dialog.SetPreselection(com::ToUtf8(choice.PreselectGroup), com::ToUtf8(choice.PreselectField));
  dialog.SetCaption(choice.Caption);
  std::string chosen = dialog.Execute(groups);
  // An empty choice means Cancel or no selection; the choice is then left as it came in.
  if (chosen.empty()) return false;
  choice.Chosen = com::ToWide(chosen);
  choice.SynonymText = com::ToWide(dialog.GetSynonymText());
  choice.ChosenGroup = dialog.GroupsComboBox.Text();
  return true;
}

bool AskQuestion(win::HWND owner, const std::u16string& text) {
  forms::TMessageBoxRequest request;
  request.Owner = owner;
  request.Text = text;
  request.Caption = u"Question";
  request.Buttons = forms::TMsgDlgButtons::mbYesNo;
  request.Type = forms::TMsgDlgType::mtConfirmation;
  // Any result other than Yes counts as No.
  return forms::CurrentPresenter().MessageBox(request) == forms::mrYes;
}

std::u16string ForeignFrameQuestion(const std::u16string& origin) {
  return u"A form on this page comes from another site:\r\n" + origin +
         u"\r\nFill it with your profile? Passwords are never filled there.";
}

}  // namespace pelmora
