/*
 * Registers the console's action command. Each use walks the window's docked forms for tool
 * buttons, matches a caption ignoring case, clicks that button and, when a menu entry was named,
 * plays a pick of that entry on the presenter; all of it runs on the session's window through
 * session.Run.
 */
#include "host/BandCommands.h"

#include <algorithm>

#include "host/CommandRegistry.h"
#include "host/SessionPresenter.h"
#include "platform/com/WideText.h"
#include "platform/forms/Forms.h"

namespace pelmora::host {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Joins the words from index from with single blanks: {"a", "b", "c"} from 1 gives "b c"; from
// past the end gives an empty string.
std::string Joined(const std::vector<std::string>& words, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i];
  return text;
}

// The buttons of the window's bands, in the order the bands show them.
std::vector<forms::TToolButton*> BandButtons(const TSessionPresenter& presenter) {
  std::vector<forms::TToolButton*> buttons;
  // Depth-first, each control before its children, so a button held inside another control or
  // button is found too.
  std::function<void(forms::TControl&)> walk = [&](forms::TControl& control) {
    if (auto* button = dynamic_cast<forms::TToolButton*>(&control)) buttons.push_back(button);
    for (const auto& child : control.Controls()) walk(*child);
  };
  for (forms::TForm* form : presenter.DockedForms()) walk(*form);
  return buttons;
}

forms::TToolButton* ButtonOf(const std::vector<forms::TToolButton*>& buttons,
                             const std::string& caption) {
  for (forms::TToolButton* button : buttons)
    if (Lower(com::ToUtf8(button->Caption())) == Lower(caption)) return button;
  return nullptr;
}

void RunAction(TSessionWindow& window, TSessionOutput& output,
               const std::vector<std::string>& words) {
  TSessionPresenter& presenter = window.Presenter();
  auto buttons = BandButtons(presenter);
  if (buttons.empty()) throw CommandError("this window shows no band");
  // The whole line names a button, or its first word does and the rest an
  // entry of the button's menu.
  std::string caption = Joined(words, 0), entry;
  forms::TToolButton* button = ButtonOf(buttons, caption);
  // With words {"Fill", "form"}, a button captioned "Fill form" is taken whole; failing that,
  // button "Fill" with the entry "form".
  if (!button && words.size() > 1) {
    caption = words[0];
    entry = Joined(words, 1);
    button = ButtonOf(buttons, caption);
  }
  if (!button) throw CommandError("the band has no button \"" + Joined(words, 0) + "\"");
  output.Line("action " + caption + (entry.empty() ? "" : ": " + entry));
  // Click answering false means the button is disabled; the entry is picked only after the click
  // went through.
  if (!button->Click()) throw CommandError("\"" + caption + "\" is disabled");
  if (!entry.empty()) presenter.Play("pick \"" + entry + "\"");
}

}  // namespace

void AddBandCommands(TBrowseConsole& console, TBrowseSession& session) {
  console.AddCommand(
      "action", "action NAME [ENTRY]",
      "click the band's button of that caption (show lists them); a drop-down button's menu "
      "entry follows its caption, each in quotes",
      1, [&session](const TBrowseConsole::Words& words) {
        // words is captured by value, so the closure keeps its own copy of the command's words.
        session.Run([&session, words](TSessionWindow& window) {
          RunAction(window, session.Output(), words);
        });
      });
}

}  // namespace pelmora::host
