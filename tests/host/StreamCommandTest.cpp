/*
 * Runs the pelmora program's stream, match and lexicon commands as a child process through
 * RunPelmora, with JSON or raw bytes on stdin, and checks the exit status, stdout and stderr. The
 * stream tests check encoding and decoding against each other: exact sizes, a round trip for every
 * kind, cut or trailing input, malformed JSON and an older lexicon layout. Status 2 marks bad or
 * incomplete input, and the tests expect one line on stderr with it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "RunPelmora.h"

namespace {

using pelmora::testing::RunPelmora;
using Json = nlohmann::json;

// Each value is cast to a single char, so 0 becomes an embedded NUL byte. A string literal would
// end at that byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Counts newline characters, so one warning line that ends in "\n" counts as 1.
std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Two cards that go past the defaults: non-ASCII html, a hidden field with a negative position, a
// non-ASCII value, alternatives holding an escaped quote, and a second card with no fields.
const char* kRichSet = R"({"cards":[
  {"url":"https://shop.example/login","method":"post","charset":"utf-8","html":"<b>J\u00f6rg</b>","active":true,
   "clickedField":1,"sysId":"{01234567-89AB-CDEF-0123-456789ABCDEF}","fields":[
     {"position":0,"name":"user","tag":"input","fieldType":"text","profileField":"Login","value":"x",
      "valueKind":-1,"alternatives":""},
     {"position":-1,"name":"t","tag":"input","fieldType":"hidden","profileField":"","value":"\uffff",
      "valueKind":5,"alternatives":"a,\"b c\""}]},
  {"url":"","method":"click","charset":"","html":"","active":false,"clickedField":-1,
   "sysId":"{00000000-0000-0000-0000-000000000000}","fields":[]}]})";

TEST(StreamCommand, EncodesFormSetsInTheirExactSizes) {
  struct Case {
    const char* json;
    std::size_t size;
  };
  // An empty set takes 4 bytes. A card with every member defaulted adds 41, and each empty field
  // adds 32. One card with two fields is therefore 4 + 41 + 64 = 109 bytes.
  const Case cases[] = {
      {R"({"cards":[]})", 4},
      {R"({"cards":[{}]})", 4 + 41},
      {R"({"cards":[{"fields":[{},{}]}]})", 4 + 41 + 2 * 32},
  };
  for (const auto& c : cases) {
    auto run = RunPelmora({"stream", "encode", "--kind", "formset"}, c.json);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.size(), c.size) << c.json;
  }
  // The empty set is exactly four zero bytes.
  EXPECT_EQ(RunPelmora({"stream", "encode", "--kind", "formset"}, R"({"cards":[]})").out, Bytes({0, 0, 0, 0}));
}

TEST(StreamCommand, DecodeThenEncodeGivesTheSameBytesForEveryKind) {
  const std::pair<const char*, const char*> samples[] = {
      {"formset", kRichSet},
      {"lexicon", R"({"delimiters":" -","joinChar":"+","stopWords":["and"],
         "substitutions":[{"key":"plugins","normalKey":"plugins","items":["plug+ins"],"normalItems":["plug ins"]}],
         "goalLists":[]})"},
      {"steps", R"({"steps":[{"url":"http://x/","tag":"a","type":"","name":"Next","value":"http://x/2"}]})"},
      {"mail", R"({"address":"a@example.org","subject":"Hi","body":"line\r\nline"})"},
      {"strings", R"({"strings":["Fill","","Save forms"]})"},
      {"names", R"({"names":[["set","card"],["","default"]]})"},
      {"adrequest", R"({"contentKinds":[0,2],"secondByte":0,"width":468,"height":60,"fourthValue":0,"lastByte":0})"},
      {"adreply", R"({"content":"474946","firstBlock":"00ff","contentKind":0,"secondBlock":"","hint":"Click me",
         "secondString":"","lastValue":7})"},
  };
  // The encoded bytes are compared, not the JSON text, so only the encoding has to come out the
  // same after decoding.
  for (const auto& [kind, json] : samples) {
    auto encoded = RunPelmora({"stream", "encode", "--kind", kind}, json);
    ASSERT_EQ(encoded.status, 0) << kind << ": " << encoded.err;
    // Decode reads the encoded bytes back from stdin.
    auto decoded = RunPelmora({"stream", "decode", "--kind", kind}, encoded.out);
    ASSERT_EQ(decoded.status, 0) << kind << ": " << decoded.err;
    auto again = RunPelmora({"stream", "encode", "--kind", kind}, decoded.out);
    EXPECT_EQ(again.out, encoded.out) << kind;
  }
  // Only contentKinds is given and every other member is left out, which still gives a 19-byte
  // request with these fixed first five bytes.
  auto request = RunPelmora({"stream", "encode", "--kind", "adrequest"}, R"({"contentKinds":[0,2]})");
  EXPECT_EQ(request.out.size(), 19u);
  EXPECT_EQ(request.out.substr(0, 5), Bytes({1, 0, 1, 0, 0}));
}

TEST(StreamCommand, CutInputPrintsWhatWasReadAndWarnsOnce) {
  auto whole = RunPelmora({"stream", "encode", "--kind", "formset"}, kRichSet).out;
  // The cuts are empty input, a cut inside the first four bytes, a middle cut and a cut one byte
  // short. Each one must exit with 2, still print valid JSON for what was read, and write exactly
  // one warning line.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{50}, whole.size() / 2, whole.size() - 1}) {
    auto run = RunPelmora({"stream", "decode", "--kind", "formset"}, whole.substr(0, cut));
    EXPECT_EQ(run.status, 2) << cut;
    EXPECT_TRUE(Json::accept(run.out)) << cut;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("warning"), std::string::npos);
  }
  // One byte more than a whole set is also status 2, and the message counts the bytes that follow.
  auto trailing = RunPelmora({"stream", "decode", "--kind", "formset"}, whole + "x");
  EXPECT_EQ(trailing.status, 2);
  EXPECT_NE(trailing.err.find("1 bytes follow"), std::string::npos);
}

TEST(StreamCommand, RefusesMalformedJsonWithOneLine) {
  // The inputs are not JSON, a malformed sysId, a string where a number belongs, a clickedField of
  // 2^32 just past the 32-bit range, a name pair with one element, a block with non-hex digits,
  // and stop words that differ only in case.
  const std::pair<const char*, const char*> bad[] = {
      {"formset", "not json"},
      {"formset", R"({"cards":[{"sysId":"nope"}]})"},
      {"formset", R"({"cards":[{"fields":[{"position":"zero"}]}]})"},
      {"formset", R"({"cards":[{"clickedField":4294967296}]})"},
      {"names", R"({"names":[["only one"]]})"},
      {"adreply", R"({"firstBlock":"xyz"})"},
      {"lexicon", R"({"stopWords":["or","OR"]})"},
  };
  for (const auto& [kind, json] : bad) {
    auto run = RunPelmora({"stream", "encode", "--kind", kind}, json);
    EXPECT_EQ(run.status, 2) << json;
    // A refused input writes nothing to stdout.
    EXPECT_TRUE(run.out.empty()) << json;
    EXPECT_EQ(Lines(run.err), 1u) << json << run.err;
  }
}

TEST(StreamCommand, DecodesOlderLexiconLayouts) {
  // Delimiters " -", one stop word "or", one substitution "Key" with the item "A-Or-B".
  std::string v9 = Bytes({2, 0, 0, 0, ' ', 0, '-', 0, 1, 0, 0, 0, 2, 0, 0, 0, 'o', 0, 'r', 0, 1, 0, 0, 0, 3, 0, 0, 0,
                          'K', 0, 'e', 0, 'y', 0, 1, 0, 0, 0, 6, 0, 0, 0, 'A', 0, '-', 0, 'O', 0, 'r', 0, '-', 0, 'B', 0});
  // With --version 9 the older layout is read. The expected output shows keys and items
  // lowercased, the stop word "or" dropped from "A-Or-B", and the delimiter turned into a space in
  // the normal item.
  auto run = RunPelmora({"stream", "decode", "--kind", "lexicon", "--version", "9"}, v9);
  ASSERT_EQ(run.status, 0) << run.err;
  Json lexicon = Json::parse(run.out);
  EXPECT_EQ(lexicon["substitutions"][0]["key"], "key");
  EXPECT_EQ(lexicon["substitutions"][0]["items"], Json::array({"a-b"}));
  EXPECT_EQ(lexicon["substitutions"][0]["normalItems"], Json::array({"a b"}));

  // Without --version the same bytes are read in the default layout, and they fail with status 2.
  auto asVersion12 = RunPelmora({"stream", "decode", "--kind", "lexicon"}, v9);
  EXPECT_EQ(asVersion12.status, 2);
}

TEST(MatchCommand, PrintsScoreAndIndex) {
  const char* page = R"({"method":"post","fields":[{"position":0,"name":"user","tag":"input","fieldType":"text"},
    {"name":"h1","tag":"input","fieldType":"hidden","value":"1"},{"name":"h2","tag":"input","fieldType":"hidden","value":"2"},
    {"name":"h3","tag":"input","fieldType":"hidden","value":"3"}]})";
  const char* stored = R"({"cards":[{"method":"get"},{"method":"post","fields":[
    {"position":0,"name":"user","tag":"input","fieldType":"text"},
    {"name":"h1","tag":"input","fieldType":"hidden","value":"1"},{"name":"h2","tag":"input","fieldType":"hidden","value":"2"},
    {"name":"h3","tag":"input","fieldType":"hidden","value":"other"}]}]})";
  // mkdtemp replaces the XXXXXX in place. The directory is removed with rm -rf at the end of the
  // test.
  char dir[] = "/tmp/pelmora-match-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string base = dir;
  std::ofstream(base + "/stored.json") << stored;
  std::ofstream(base + "/page.json") << page;
  std::ofstream(base + "/none.json") << R"({"cards":[]})";
  // Card 0 has a different method. Card 1 matches the page except for the value of h3.
  EXPECT_EQ(RunPelmora({"match", base + "/stored.json", base + "/page.json"}).out, "score 75 index 1\n");
  // With no stored cards the answer is score 0 and index -1. A missing file gives status 1, not
  // the 2 used for bad input.
  EXPECT_EQ(RunPelmora({"match", base + "/none.json", base + "/page.json"}).out, "score 0 index -1\n");
  EXPECT_EQ(RunPelmora({"match", base + "/missing.json", base + "/page.json"}).status, 1);
  std::system(("rm -rf " + base).c_str());
}

TEST(LexiconCommand, NormalizesAndExpandsWithTheBuiltInLexicon) {
  // Each argument gives one line. "and" on its own normalizes to an empty line, and inside the
  // phrase it is dropped as a stop word.
  EXPECT_EQ(RunPelmora({"lexicon", "normalize", "  Rock AND Roll ", "and"}).out, "rock roll\n\n");
  // The apostrophe becomes a hyphen in the key and a space in the normal form. The two are
  // separated by a tab.
  EXPECT_EQ(RunPelmora({"lexicon", "entry", "plug-in's"}).out, "plug-in-s\tplug in s\n");
  // A braced key expands to the key itself and then each of its items. An unknown key gives no
  // lines, and plain text passes through unchanged.
  EXPECT_EQ(RunPelmora({"lexicon", "expand", "I use {plugins}", "{unknown}", "plain"}).out,
            "I use plugins\nI use plug ins\nI use plug in s\nplain\n");
}

TEST(LexiconCommand, UsesAGivenLexiconStream) {
  auto stream = RunPelmora({"stream", "encode", "--kind", "lexicon"},
                           R"({"delimiters":" ","stopWords":["the"],"substitutions":[
                              {"key":"tv","normalKey":"tv","items":["television"],"normalItems":["television"]}]})");
  // mkstemp creates and opens the file and fills in the XXXXXX. The raw stream bytes are written
  // through that descriptor.
  char path[] = "/tmp/pelmora-lexicon-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ::write(fd, stream.out.data(), stream.out.size());
  ::close(fd);
  // This lexicon has only a space as a delimiter and "the" as its only stop word. So "the" is
  // dropped, but the hyphens and "and" stay.
  EXPECT_EQ(RunPelmora({"lexicon", "normalize", "--lexicon", path, "The Rock-AND-Roll"}).out, "rock-and-roll\n");
  EXPECT_EQ(RunPelmora({"lexicon", "expand", "--lexicon", path, "{tv} set"}).out, "tv set\ntelevision set\n");
  // The file is overwritten with only the first nine bytes, so the lexicon must be refused with
  // status 2 and one line.
  std::ofstream(path, std::ios::binary) << stream.out.substr(0, 9);
  auto cut = RunPelmora({"lexicon", "normalize", "--lexicon", path, "x"});
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(Lines(cut.err), 1u);
  std::remove(path);
}

}  // namespace
