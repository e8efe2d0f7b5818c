#pragma once
// The dialogs the helper object opens itself, each owned by the browser
// window: the store dialog, the bind dialog and the question box.
#include <string>
#include <vector>

#include "bho/PelmoraAgent.h"
#include "platform/com/Variant.h"
#include "platform/win/WindowHandle.h"

namespace pelmora {

// What the store dialog is given and gives back.
struct TStoreAnswers {
  std::int32_t DefaultMode = 0;  // 0 none, 1 active profile, 2 all profiles, 3 Profile
  bool FillOnlyEmpty = false;
  std::u16string Name;
  std::u16string Profile;  // in: the active profile; out: the chosen one
};

// Runs the store dialog titled `title` over the key's existing records (the
// manager's lines "flag=name"), with the "Fill only empty forms" option when
// asked; in view mode 1 the agent's banner goes on top. False on Cancel.
bool RunStoreDialog(TPelmoraAgent& agent, win::HWND owner, const std::u16string& title,
                    const com::Variant& existingLines, bool withOption, TStoreAnswers& answers);

// One row of the manager's profile field list.
struct TProfileFieldRow {
  std::u16string Name;
  std::u16string Second;
  std::u16string Group;
};

struct TBindChoice {
  std::u16string Caption;
  std::vector<TProfileFieldRow> Rows;
  std::u16string SynonymText;     // in: shown for editing when not empty; out: as edited
  std::u16string PreselectGroup;  // in
  std::u16string PreselectField;  // in
  std::u16string Chosen;          // out
  std::u16string ChosenGroup;     // out: the group box's text
};

// Runs the bind dialog over the rows grouped by their groups, in the order
// they first occur. False when the user cancelled or chose nothing.
bool RunBindDialog(win::HWND owner, TBindChoice& choice);

// "Question" box with Yes and No; true for Yes.
bool AskQuestion(win::HWND owner, const std::u16string& text);

// What the user is asked before his profile goes into a form of a frame of
// another origin than the page's: the origin, and that passwords never go.
std::u16string ForeignFrameQuestion(const std::u16string& origin);

}  // namespace pelmora
