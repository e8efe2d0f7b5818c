// pelmora stream decode|encode --kind KIND [FILE]: shows the byte streams
// that travel to and from the manager as JSON, and makes them from JSON.
#include <cstdio>
#include <memory>

#include "host/CommandRegistry.h"
#include "host/StreamCodecs.h"

namespace pelmora::host {

namespace {

// One instance is shared, through a shared_ptr, by both decode and encode. Only decode sets
// version, and only the lexicon decoder reads it.
struct StreamOptions {
  std::string kind;
  std::string file;
  int version = 12;
};

const TStreamCodec& CodecOf(const std::string& kind) {
  const TStreamCodec* codec = FindStreamCodec(kind);
  if (codec == nullptr) throw CommandError("unknown stream kind " + kind);
  return *codec;
}

// One line, whatever the reader's message held.
std::string OneLine(std::string text) {
  for (char& c : text) {
    // Bytes below 0x20 become spaces, so a newline in a reader's message cannot split the warning
    // line. Bytes 0x80 and up pass, keeping UTF-8 intact.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

void Decode(const StreamOptions& options, HostContext& context) {
  const TStreamCodec& codec = CodecOf(options.kind);
  TMemoryStream stream(ReadInput(options.file));
  TDecoded decoded = codec.decode(stream, options.version);
  // A reader that claims it read everything but left bytes still counts as incomplete. For
  // example, 3 unread bytes give "3 bytes follow its end".
  if (decoded.whole && stream.Remaining() > 0) {
    decoded.whole = false;
    decoded.problem = std::to_string(stream.Remaining()) + " bytes follow its end";
  }
  // The JSON is printed even when incomplete. The stderr warning and exit code 2 mark it as
  // partial, without throwing away what was printed.
  PrintJson(decoded.value);
  if (decoded.whole) return;
  std::string why = decoded.problem.empty() ? "cut short or malformed" : OneLine(decoded.problem);
  std::fprintf(stderr, "pelmora: warning: %s stream: %s (read %zu of %zu bytes)\n",
               options.kind.c_str(), why.c_str(), stream.Position(), stream.Size());
  context.exitCode = 2;
}

void Encode(const StreamOptions& options) {
  const TStreamCodec& codec = CodecOf(options.kind);
  TMemoryStream stream;
  WithInputErrors([&] { codec.encode(ReadJsonInput(options.file), stream); });
  WriteOutput(stream.Bytes());
}

std::vector<std::string> KindNames() {
  std::vector<std::string> names;
  for (const auto& codec : StreamCodecs()) names.emplace_back(codec.kind);
  return names;
}

void InstallStreamCommand(CLI::App& app, HostContext& context) {
  auto* stream =
      app.add_subcommand("stream", "Decode or encode the byte streams exchanged with the manager");
  // CLI11 then demands exactly one of decode or encode.
  stream->require_subcommand(1);
  auto options = std::make_shared<StreamOptions>();
  auto* decode = stream->add_subcommand(
      "decode", "Read bytes (standard input without FILE) and print them as JSON");
  auto* encode = stream->add_subcommand(
      "encode", "Read JSON (standard input without FILE) and write the bytes");
  for (auto* command : {decode, encode}) {
    command->add_option("--kind", options->kind, "Stream kind")
        ->required()
        ->check(CLI::IsMember(KindNames()));
    command->add_option("file", options->file, "Input file");
  }
  decode
      ->add_option("--version", options->version,
                   "Lexicon layout version to expect (below 10, 10-11, 12+)")
      ->capture_default_str();
  decode->callback([options, &context] { Decode(*options, context); });
  encode->callback([options] { Encode(*options); });
}

// A static registrar, so the command is added when the program starts.
const CommandRegistrar kStream{"stream", InstallStreamCommand};

}  // namespace

}  // namespace pelmora::host
