#pragma once
// The desktop's master password question, for a session started from a
// menu (no terminal): the password once to unlock the vault, or twice for
// a new vault. Shown through the session's GTK thread; the caller waits.
#include <optional>
#include <string>

namespace pelmora::gtk {

class TGtkPresenter;

struct TPasswordQuestion {
  std::string Title;
  std::string Text;
  bool Twice = false;  // a new password: typed again, and both must match
};

// The password typed; nothing when the user cancels or closes the window.
std::optional<std::string> AskPassword(TGtkPresenter& presenter, const TPasswordQuestion& question);

}  // namespace pelmora::gtk
