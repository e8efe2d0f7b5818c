#pragma once
// The user's acts as a script, one act a line:
//
//   click OKButton                   press a button, toggle a check box, ...
//   dblclick ProfileListBox "Home"   double-click a row (or a control)
//   choose FormSetListBox "[C] A"    pick a row or combo item by its text
//   choose GroupsComboBox #2         ... or by position
//   check AutFillCheckBox            set a check box (uncheck clears it)
//   type PasswordEdit "secret"       type into an edit
//   focus ProfileListBox             move the keyboard focus
//   menu FormSetListBox "Delete"     open the context menu and pick an entry
//   pick "Set profile as active"     pick an entry of the menu that is open
//   key Enter                        Enter, Escape, Tab, Space, Delete, Up,
//                                    Down, Apps or a key number
//   close                            the window's close box
//   answer Yes                       the answer to the next message box
//
// A control may be named with its form, "TPMDialog.FillButton"; without a
// form the act goes to the form on top. Blank lines and lines starting with
// "#" are skipped.
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::scripted {

enum class TActKind {
  Click,
  DoubleClick,
  Choose,
  Check,
  Uncheck,
  Type,
  Focus,
  Menu,
  Pick,
  Key,
  Close,
  Answer
};

struct TScriptStep {
  TActKind Kind = TActKind::Click;
  std::string Form;     // empty: the form on top
  std::string Control;  // empty for pick, key, close and answer
  std::u16string Text;  // typed text, item or entry text, key or answer name
  int Index = -1;       // "#n" instead of a text
};

class EScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises EScriptError naming the line of a step it cannot read.
std::vector<TScriptStep> ParseScript(const std::string& text);

}  // namespace pelmora::scripted
