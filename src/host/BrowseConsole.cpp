/*
 * Turns console lines into commands for a browse session. SplitConsoleLine breaks a line into
 * words, and RunLine keeps the text after the command name for RestOfLine, then hands the words to
 * Execute, which looks the name up in the command table and calls its handler. The constructor
 * fills that table with page commands, which run on the current window's thread through the
 * session's Run, and with session commands, several of which reach every window through RunOnEach.
 * A line whose split, lookup or handler throws a std::exception prints an error and adds to the
 * failure count, and the console goes on. `show` prints the page's forms, then each part added
 * with AddShowPart, in the order they were added.
 */
#include "host/BrowseConsole.h"

#include <algorithm>
#include <sstream>
#include <thread>

#include "bho/FormScan.h"
#include "host/CommandRegistry.h"
#include "host/ElementSelector.h"
#include "host/FailureText.h"
#include "host/PageActions.h"
#include "host/PageLoading.h"
#include "host/ScanOutput.h"
#include "host/WindowActivation.h"
#include "platform/com/WideText.h"
#include "platform/win/WindowMessages.h"

namespace pelmora::host {

namespace {

// Forms the helpers have not numbered yet get numbers from here on, so that
// `show` never takes a number a helper hands out later.
constexpr std::int32_t kFirstShowFormId = 1000000;

std::string WindowLabel(TSessionWindow& window) {
  return "window " + std::to_string(window.Number());
}

// Builds one status line for a window: its label and URL, then the title in quotes when there is
// one, then the load error in parentheses when the window reports one, e.g. `window 2: URL "Title"
// (not loaded: reason)`. It reads browser state, so every caller here runs it inside Run or
// RunOnEach work, on the window's own thread.
std::string PageLine(TSessionWindow& window) {
  auto browser = window.Browser();
  std::string line = WindowLabel(window) + ": " + com::ToUtf8(browser->LocationURL());
  // The title is added only when the document answers to IHTMLDocument2, so a page without one
  // still gets its URL line.
  if (auto document = browser->Document().query<dom::IHTMLDocument2>()) {
    auto title = document->Title();
    if (!title.empty()) line += " \"" + com::ToUtf8(title) + "\"";
  }
  auto error = window.Window().LoadError();
  if (!error.empty()) line += " (not loaded: " + com::ToUtf8(error) + ")";
  return line;
}

// Accepts only text that std::stoi reads to the end: "12" gives 12, but "12x" (two of three
// characters used), "x" or a number beyond int all end in the CommandError "not <what>: <text>".
int ParseNumber(const std::string& text, const char* what) {
  try {
    std::size_t used = 0;
    int value = std::stoi(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw CommandError(std::string("not ") + what + ": " + text);
}

}  // namespace

// Walks the line with two flags. inWord says a word has begun, so an empty quoted word "" still
// counts as a word. quoted says we are inside double quotes, where blanks are kept. A quote inside
// a word joins onto it: ab"c d" gives the single word `abc d`.
std::vector<std::string> SplitConsoleLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      // std::exchange hands the finished word over and leaves `word` empty for the next one.
      if (inWord) words.push_back(std::exchange(word, {}));
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // An unclosed quote fails the whole line; no words are returned.
  if (quoted) throw CommandError("a quote is not closed: " + line);
  if (inWord) words.push_back(word);
  return words;
}

TBrowseConsole::TBrowseConsole(TBrowseSession& session) : session_(session) {
  AddPageCommands();
  AddSessionCommands();
}

// commands_ is a std::map keyed by name, so adding a name again replaces the earlier command, and
// Help lists the commands in name order.
void TBrowseConsole::AddCommand(const std::string& name, const std::string& usage,
                                const std::string& help, std::size_t minArgs, Handler handler) {
  commands_[name] = Command{usage, help, minArgs, std::move(handler)};
}

void TBrowseConsole::AddPageCommands() {
  auto& session = session_;
  // PageAddress turns the argument into the address to load. The page line is printed by a second
  // Run, after the first one has returned, so it shows the window's state after the load.
  AddCommand("go", "go URL|FILE", "load a page in the current window", 1,
             [&session](const Words& a) {
               auto address = PageAddress(a[0]);
               session.Run([address](TSessionWindow& window) {
                 window.Browser()->Navigate(address);
                 window.WaitUntilIdle();
               });
               session.Run(
                   [&session](TSessionWindow& window) { session.Output().Line(PageLine(window)); });
             });
  AddCommand("click", "click ELEMENT", "click an element (a link, a button, a check box)", 1,
             [&session](const Words& a) {
               // The element is described and the line printed before Click, so it comes before
               // anything the click prints, even when the click leaves a modal dialog waiting.
               session.Run([&session, selector = a[0]](TSessionWindow& window) {
                 auto element = FindElement(window.Browser(), selector);
                 session.Output().Line("clicked " + DescribeElement(element));
                 element->Click();
               });
             });
  AddCommand("focus", "focus ELEMENT", "give an element the keyboard focus", 1,
             [&session](const Words& a) {
               session.Run([selector = a[0]](TSessionWindow& window) {
                 FindElement(window.Browser(), selector)->Focus();
               });
             });
  AddCommand("type", "type FIELD TEXT",
             "focus a field and put TEXT in (a list: the item with that text or value; a check "
             "box or radio button: on or off)",
             2, [&session](const Words& a) {
               // Selector and text are captured by value because Run may return while the work
               // still waits on a dialog, and then `a` is gone before the work uses them.
               session.Run([selector = a[0], text = com::ToWide(a[1])](TSessionWindow& window) {
                 TypeInto(FindElement(window.Browser(), selector), text);
               });
             });
  AddCommand("submit", "submit FORM", "submit a form as its submit button does", 1,
             [&session](const Words& a) {
               session.Run([&session, selector = a[0]](TSessionWindow& window) {
                 session.Output().Line("submitting form " + selector);
                 SubmitForm(FindElement(window.Browser(), selector));
               });
             });
}

void TBrowseConsole::AddSessionCommands() {
  auto& session = session_;
  AddCommand("show", "show [--reveal]",
             "print the page's forms (password values masked unless revealed), then the "
             "dialogs and notices on screen",
             0, [this](const Words& a) {
               // --reveal is recognised only as the first argument. Any other argument, or
               // anything after it, gives the usage error: `show --reveal x` has two arguments
               // where one is allowed.
               bool reveal = !a.empty() && a[0] == "--reveal";
               if (a.size() > (reveal ? 1u : 0u)) throw CommandError("usage: show [--reveal]");
               Show(reveal ? TSecretValues::Revealed : TSecretValues::Masked);
             });
  AddCommand("windows", "windows", "list the open windows and their pages", 0,
             [&session](const Words&) {
               // Runs on each window's thread in turn, because PageLine reads browser state.
               session.RunOnEach(
                   [&session](TSessionWindow& window) { session.Output().Line(PageLine(window)); });
             });
  AddCommand("window", "window N", "make window N the current window", 1,
             [&session](const Words& a) { session.SelectWindow(ParseNumber(a[0], "a window")); });
  AddCommand("activate", "activate N",
             "activate window N as the window manager does (the others are deactivated) and "
             "make it the current window",
             1, [&session](const Words& a) {
               // The window is selected first, so an unknown number throws before any window is
               // told anything. Then every window learns, on its own thread, whether it is the
               // active one.
               int number = ParseNumber(a[0], "a window");
               session.SelectWindow(number);
               session.RunOnEach([number](TSessionWindow& window) {
                 ReportActivation(window, window.Number() == number);
               });
               session.Output().Line("window " + std::to_string(number) + " activated");
             });
  AddCommand("close", "close [N]",
             "close window N (the current window when no N is given) as the user closes it: a "
             "dialog that waits there is closed as Cancel; the newest window left becomes the "
             "current one",
             0, [&session](const Words& a) {
               // With no argument the current number is used, which is 0 when no window is open.
               // Window numbers start at 1, so that case gets the message "no window is open".
               int number = a.empty() ? session.CurrentNumber() : ParseNumber(a[0], "a window");
               auto open = session.WindowNumbers();
               // Checked here because CloseWindow quietly does nothing for a number that is not
               // open, and the user must hear about it.
               if (std::find(open.begin(), open.end(), number) == open.end())
                 throw CommandError(number == 0 ? std::string("no window is open")
                                                : "no window " + std::to_string(number));
               session.CloseWindow(number);
               session.Output().Line("window " + std::to_string(number) + " closed");
             });
  AddCommand("say", "say TEXT...", "print a line (scripts tell their steps)", 0,
             [&session](const Words& a) {
               std::string text;
               // Joins the words with single blanks, so `say a   b` prints "a b"; blanks inside
               // quotes stay as typed.
               for (const auto& word : a) text += (text.empty() ? "" : " ") + word;
               session.Output().Line(text);
             });
  AddCommand("sleep", "sleep MILLISECONDS", "wait, letting every window run", 1,
             [&session](const Words& a) {
               // Sleeps on the console thread, then lets each window run its loop until idle, so
               // work queued during the sleep is done before the next command. A negative time
               // skips the sleep.
               std::this_thread::sleep_for(std::chrono::milliseconds(ParseNumber(a[0], "a time")));
               session.RunOnEach([](TSessionWindow& window) { window.Loop().RunUntilIdle(); });
             });
  AddCommand("help", "help", "list the commands", 0,
             [this, &session](const Words&) { session.Output().Line(Help()); });
}

// The window's forms are scanned and printed into one buffer on its thread and sent as a single
// Line, so lines from other threads cannot come between them. Each show numbers new forms from
// kFirstShowFormId again.
void TBrowseConsole::Show(TSecretValues secrets) {
  session_.Run([this, secrets](TSessionWindow& window) {
    std::ostringstream text;
    text << PageLine(window) << "\n";
    std::int32_t nextFormId = kFirstShowFormId;
    bho::ScanForms(window.Browser(), nextFormId, [&](const bho::TScannedForm& form) {
      PrintScannedForm(ScannedFormJson(form, secrets), text);
    });
    std::string printed = text.str();
    // Line adds its own line end, so the buffer's last newline is cut to avoid an empty line.
    if (!printed.empty() && printed.back() == '\n') printed.pop_back();
    session_.Output().Line(printed);
  });
  // The show parts run on the console thread after the forms have been printed.
  for (auto& part : showParts_) part(session_.Output());
}

// Each command gives its usage and an indented help line. `quit` is not in the table, because
// Execute handles it, so it is added here by hand, followed by the selector help.
std::string TBrowseConsole::Help() const {
  std::string text;
  for (const auto& [name, command] : commands_)
    text += "  " + command.usage + "\n      " + command.help + "\n";
  text += "  quit\n      end the session\n";
  text += std::string("  ") + kSelectorHelp + ".";
  return text;
}

// The words must not be empty; RunLine makes sure of that. quit and exit are checked before the
// lookup, so AddCommand cannot replace them. minArgs is only a minimum: extra words go to the
// handler, which may ignore them, as `go` does.
bool TBrowseConsole::Execute(const Words& words) {
  const std::string& name = words[0];
  if (name == "quit" || name == "exit") return false;
  auto it = commands_.find(name);
  if (it == commands_.end()) throw CommandError("unknown command " + name + " (try help)");
  Words args(words.begin() + 1, words.end());
  if (args.size() < it->second.minArgs) throw CommandError("usage: " + it->second.usage);
  it->second.handler(args);
  return true;
}

// A line that is blank or starts with a word beginning with "#" is neither echoed nor run. A "#"
// later in the line is an ordinary character.
bool TBrowseConsole::RunLine(const std::string& line, bool echo) {
  try {
    auto words = SplitConsoleLine(line);
    if (words.empty() || words[0].front() == '#') return true;
    if (echo) session_.Output().Line("> " + line);
    // rest_ holds the text after the name as typed, with quotes and escapes kept. For example,
    // `say  "a b"  c ` gives `"a b"  c`: the search starts at 3, the first non-blank is at 5, and
    // the trailing blank is popped.
    std::size_t name = line.find(words[0]) + words[0].size();
    std::size_t start = line.find_first_not_of(" \t", name);
    rest_ = start == std::string::npos ? "" : line.substr(start);
    while (!rest_.empty() && (rest_.back() == '\r' || rest_.back() == ' ')) rest_.pop_back();
    return Execute(words);
  } catch (const std::exception& error) {
    // Any std::exception, from splitting or from the command, is counted and printed; returning
    // true keeps the console reading.
    ++failures_;
    session_.Output().Line("error: " + FailureText(error));
    return true;
  }
}

}  // namespace pelmora::host
