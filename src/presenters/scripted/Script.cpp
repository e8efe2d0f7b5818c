/*
 * Turns script text into a list of steps. ParseScript splits the text into lines, skips blank and
 * comment lines and hands each of the others to ParseLine. ParseLine reads the verb, looks up its
 * syntax, then reads a control name and an argument as the syntax asks, and rejects any text left
 * over. TLineReader is the cursor over one line that these reads share. Errors from a line are
 * raised again with that line's number in front.
 */
#include "presenters/scripted/Script.h"

#include <map>
#include <sstream>

#include "platform/com/WideText.h"

namespace pelmora::scripted {

namespace {

// One entry per verb: which act it makes, whether a control name follows, and whether an argument
// is required or only read when text remains (as for dblclick).
struct TActSyntax {
  TActKind kind;
  bool control;   // names a control
  bool argument;  // takes a text or #index
  bool optionalArgument;
};

// Built once, on first use, and shared by every parse.
const std::map<std::string, TActSyntax>& Syntax() {
  static const std::map<std::string, TActSyntax> syntax = {
      {"click", {TActKind::Click, true, false, false}},
      {"dblclick", {TActKind::DoubleClick, true, false, true}},
      {"choose", {TActKind::Choose, true, true, false}},
      {"check", {TActKind::Check, true, false, false}},
      {"uncheck", {TActKind::Uncheck, true, false, false}},
      {"type", {TActKind::Type, true, true, false}},
      {"focus", {TActKind::Focus, true, false, false}},
      {"menu", {TActKind::Menu, true, true, false}},
      {"pick", {TActKind::Pick, false, true, false}},
      {"key", {TActKind::Key, false, true, false}},
      {"close", {TActKind::Close, false, false, false}},
      {"answer", {TActKind::Answer, false, true, false}},
  };
  return syntax;
}

// Holds a reference to the line, so the line must outlive the reader; blanks are spaces and tabs
// only.
class TLineReader {
 public:
  explicit TLineReader(const std::string& line) : line_(line) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }

  // Returns an empty string once the line is used up.
  std::string Word() {
    SkipBlanks();
    std::size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') ++pos_;
    return line_.substr(start, pos_ - start);
  }

  // A "quoted text" with \" \\ \r \n \t, a #index, or a bare word.
  void Argument(TScriptStep& step) {
    // A word that is "#" followed only by digits becomes Index, so "#2" gives Index 2, while "#"
    // alone or "#2a" is kept as text.
    SkipBlanks();
    if (pos_ < line_.size() && line_[pos_] == '"') {
      step.Text = com::ToWide(Quoted());
    } else {
      std::string word = Word();
      if (word.size() > 1 && word[0] == '#' &&
          word.find_first_not_of("0123456789", 1) == std::string::npos) {
        step.Index = std::stoi(word.substr(1));
      } else {
        step.Text = com::ToWide(word);
      }
    }
  }

 private:
  void SkipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }

  std::string Quoted() {
    std::string text;
    for (++pos_; pos_ < line_.size(); ++pos_) {
      char c = line_[pos_];
      if (c == '"') {
        ++pos_;
        return text;
      }
      if (c == '\\' && pos_ + 1 < line_.size()) {
        char next = line_[++pos_];
        text += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
      } else {
        text += c;
      }
    }
    throw EScriptError("unterminated quoted text");
  }

  const std::string& line_;
  std::size_t pos_ = 0;
};

// A control written as Form.Control is split at its first dot, so "TPMDialog.FillButton" gives
// Form "TPMDialog" and Control "FillButton".
TScriptStep ParseLine(const std::string& line) {
  TLineReader reader(line);
  std::string verb = reader.Word();
  auto syntax = Syntax().find(verb);
  if (syntax == Syntax().end()) throw EScriptError("unknown act \"" + verb + "\"");
  TScriptStep step;
  step.Kind = syntax->second.kind;
  if (syntax->second.control) {
    std::string name = reader.Word();
    if (name.empty()) throw EScriptError(verb + " needs a control");
    if (auto dot = name.find('.'); dot != std::string::npos) {
      step.Form = name.substr(0, dot);
      name = name.substr(dot + 1);
    }
    step.Control = name;
  }
  // A required argument must be present; an optional one is read only when text remains.
  if (syntax->second.argument || (syntax->second.optionalArgument && !reader.AtEnd())) {
    if (reader.AtEnd()) throw EScriptError(verb + " needs a text");
    reader.Argument(step);
  }
  // Any leftover text is an error, for example "close now".
  if (!reader.AtEnd()) throw EScriptError("unexpected text after " + verb);
  return step;
}

}  // namespace

// Line numbers count every line, skipped ones included; a trailing carriage return is dropped so
// CRLF text reads the same, and a line whose first non-blank character is "#" is a comment.
std::vector<TScriptStep> ParseScript(const std::string& text) {
  std::vector<TScriptStep> steps;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    try {
      steps.push_back(ParseLine(line));
    } catch (const EScriptError& error) {
      throw EScriptError("script line " + std::to_string(number) + ": " + error.what());
    }
  }
  return steps;
}

}  // namespace pelmora::scripted
