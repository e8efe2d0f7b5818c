// pelmora lexicon normalize|entry|expand [--lexicon FILE] TEXT...: what the
// lexicon makes of a text, with the built-in lexicon or a version-12 stream.
#include <cstdio>
#include <memory>

#include "common/Lexicon.h"
#include "host/CommandRegistry.h"
#include "host/JsonText.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

struct LexiconOptions {
  std::string lexiconFile;
  std::vector<std::string> texts;
};

// An empty path gives the default-constructed lexicon. Otherwise the whole file is parsed as a
// kLexiconStreamVersion stream.
TLexicon LoadLexicon(const std::string& path) {
  TLexicon lexicon;
  if (path.empty()) return lexicon;
  TMemoryStream stream(ReadInput(path));
  bool whole = false;
  try {
    whole = lexicon.LoadFromStream(stream, kLexiconStreamVersion);
  } catch (const std::exception& error) {
    // Parse exceptions and a stream that ends early both become status-2 errors prefixed with the
    // path.
    throw CommandError(path + ": " + error.what(), 2);
  }
  if (!whole) throw CommandError(path + ": the lexicon stream is cut short", 2);
  return lexicon;
}

void PrintLine(const std::u16string& text) { std::printf("%s\n", com::ToUtf8(text).c_str()); }

// "{key}" on the command line stands for U+FFFF key U+FFFF.
std::u16string Marked(const std::string& text) {
  // Every brace becomes kSubstitutionMark, so "{city}" turns into mark, city, mark. The braces are
  // not checked for pairing.
  std::u16string wide = com::ToWide(text);
  for (char16_t& c : wide) {
    if (c == u'{' || c == u'}') c = kSubstitutionMark;
  }
  return wide;
}

void Normalize(const LexiconOptions& options) {
  TLexicon lexicon = LoadLexicon(options.lexiconFile);
  for (const auto& text : options.texts) PrintLine(lexicon.NormalizePhrase(com::ToWide(text)));
}

void Entry(const LexiconOptions& options) {
  TLexicon lexicon = LoadLexicon(options.lexiconFile);
  for (const auto& text : options.texts) {
    std::u16string joined, spaced;
    lexicon.NormalizeEntry(com::ToWide(text), joined, spaced);
    // Each text gives one line, joined form first, then a tab, then spaced form.
    PrintLine(joined + u'\t' + spaced);
  }
}

void Expand(const LexiconOptions& options) {
  TLexicon lexicon = LoadLexicon(options.lexiconFile);
  std::vector<std::u16string> values;
  for (const auto& text : options.texts) values.push_back(Marked(text));
  std::vector<std::u16string> expanded;
  // All TEXTs go to ExpandSubstitutions in a single call, and every variant it returns is printed
  // on its own line.
  lexicon.ExpandSubstitutions(values, expanded);
  for (const auto& variant : expanded) PrintLine(variant);
}

void InstallLexiconCommand(CLI::App& app, HostContext&) {
  auto* lexicon = app.add_subcommand("lexicon", "Show what the lexicon makes of texts");
  // Exactly one operation must be named, so the options shared below are filled for that one run
  // only.
  lexicon->require_subcommand(1);
  // One options object serves all three operations. Each callback's captured shared_ptr keeps it
  // alive after this function returns.
  auto options = std::make_shared<LexiconOptions>();
  struct Operation {
    const char* name;
    const char* help;
    void (*run)(const LexiconOptions&);
  };
  const Operation operations[] = {
      {"normalize", "Print the normal (spaced) form of each TEXT", Normalize},
      {"entry", "Print the joined and the spaced form of each TEXT, a tab apart", Entry},
      {"expand", "Print every variant of the TEXTs, a marked key written {key}", Expand},
  };
  for (const auto& operation : operations) {
    auto* command = lexicon->add_subcommand(operation.name, operation.help);
    command->add_option("--lexicon", options->lexiconFile,
                        "A version-12 lexicon stream instead of the built-in one");
    // Every operation takes one or more texts, and each is treated separately by normalize and
    // entry.
    command->add_option("text", options->texts, "Texts")->required();
    command->callback([options, run = operation.run] { run(*options); });
  }
}

const CommandRegistrar kLexicon{"lexicon", InstallLexiconCommand};

}  // namespace

}  // namespace pelmora::host
