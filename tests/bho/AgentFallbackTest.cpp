// A manager that answers what a sound one never would: the agent keeps its
// documented fallback state (English captions, an empty lexicon, no banner)
// or, where an answer fails, drops the connection and goes on without it.
#include <gtest/gtest.h>

#include <algorithm>

#include "AgentFixture.h"
#include "ScriptedManager.h"
#include "common/PlmServer.h"
#include "common/StreamPrimitives.h"

namespace pelmora::test {
namespace {

using com::Variant;

// Wraps the stream's bytes in a Variant, the form in which the scripted manager gives answers.
Variant Bytes(TMemoryStream& stream) {
  Variant variant;
  StreamToVariant(stream, variant);
  return variant;
}

// A caption answer with `count` announced and `given` captions written, the
// last one cut by `cut` bytes.
Variant CaptionAnswer(std::int32_t count, int given, std::size_t cut = 0) {
  // Captions are "T" plus 'a'+i, so 16 of them run "Ta" to "Tp". CaptionAnswer(17, 16) announces
  // one caption more than it writes.
  TMemoryStream stream;
  WriteInt32(stream, count);
  for (int i = 0; i < given; ++i)
    WriteWideString(stream, u"T" + std::u16string(1, char16_t(u'a' + i)));
  // The tail is cut by `cut` bytes. With none given and a cut of 4, the int32 count itself is
  // gone.
  stream.SetSize(stream.Size() - cut);
  return Bytes(stream);
}

// Primes sound answers for attaching (settings, view mode, 16 captions), so each test overrides
// only the answer it probes.
class AgentFallbackTest : public TAgentFixture {
 protected:
  AgentFallbackTest() {
    scripted.Answer("GetSettings", {Variant(std::int32_t{89})});
    scripted.Answer("GetViewMode", {Variant(std::int32_t{0})});
    scripted.Answer("TranslateCaptions", {CaptionAnswer(16, 16)});
  }
  // Bound to the fixture manager's socket path.
  TScriptedManager scripted{manager.socketPath()};
};

TEST_F(AgentFallbackTest, CaptionsThatDoNotComeWholeStayEnglish) {
  ASSERT_TRUE(agent->Connected());
  // "Activate" is the first English caption and "add all values" the sixteenth, so they map to
  // "Ta" and "Tp".
  EXPECT_EQ(agent->Translate(u"Activate"), u"Ta");
  EXPECT_EQ(agent->Translate(u"add all values"), u"Tp");
  // The question sent is the agent's 16 English captions, count first, in the agent's order.
  std::vector<Variant> sent = scripted.LastSent("TranslateCaptions");
  ASSERT_EQ(sent.size(), 1u);
  TMemoryStream question;
  VariantToStream(sent[0], question);
  question.SetPosition(0);
  std::int32_t count = 0;
  ASSERT_TRUE(ReadInt32(question, count));
  std::vector<std::u16string> english(static_cast<std::size_t>(count));
  for (auto& caption : english) ASSERT_TRUE(ReadWideString(question, caption));
  EXPECT_EQ(english, agent->Captions().Strings());
  EXPECT_EQ(english.size(), 16u);
  EXPECT_EQ(english[2], u"Pelmora Manager");

  struct Case {
    const char* what;
    Variant answer;
  };
  // For each malformed answer, a language change triggers a new request. The agent must fall back
  // to English with no translated captions and still be attached.
  for (const Case& c :
       {Case{"15 captions", CaptionAnswer(15, 15)}, Case{"17 announced", CaptionAnswer(17, 16)},
        Case{"the last one cut", CaptionAnswer(16, 16, 1)}, Case{"nothing", Variant()},
        Case{"no count", CaptionAnswer(0, 0, 4)}, Case{"not a stream", Variant(u"Ta")}}) {
    scripted.Answer("TranslateCaptions", {c.answer});
    scripted.Raise(kDispOnLanguageChange);
    int before = scripted.Calls("TranslateCaptions");
    // Waits for a further TranslateCaptions request before checking the fallback.
    ASSERT_TRUE(DrainUntil([&] { return scripted.Calls("TranslateCaptions") > before; })) << c.what;
    EXPECT_EQ(agent->Translate(u"Activate"), u"Activate") << c.what;
    EXPECT_TRUE(agent->TranslatedCaptions().Empty()) << c.what;
    EXPECT_TRUE(agent->IsAttached()) << c.what;
  }
}

// Only the low bytes count: 0x1FF keeps 0xFF, giving the expected settings, and 0x201 keeps 0x01,
// view mode 1. With recording on, auto fill, auto submit and auto fill of new forms report
// disabled, while auto show stays enabled.
TEST_F(AgentFallbackTest, SettingsAndViewModeTakeTheLowByteOnly) {
  scripted.Answer("GetSettings", {Variant(std::int32_t{0x1FF})});
  scripted.Answer("GetViewMode", {Variant(std::int32_t{0x201})});
  ASSERT_TRUE(agent->Connected());
  EXPECT_EQ(agent->Settings(), (TAgentSettings{1, 1, 1, 1, 1, 1, 3}));
  EXPECT_EQ(agent->ViewMode(), 1);
  EXPECT_TRUE(agent->GetAutoSubmitExisting());
  agent->SetRecording(com::WordBool::from(true));
  EXPECT_FALSE(agent->AutoFillEnabled());
  EXPECT_FALSE(agent->AutoSubmitEnabled());
  EXPECT_FALSE(agent->AutoFillNewEnabled());
  EXPECT_TRUE(agent->AutoShowEnabled());
}

// The stream announces 1000 stop words and supplies none, so the whole lexicon is refused: all
// three parts stay empty while the connection is kept.
TEST_F(AgentFallbackTest, ALexiconThatDoesNotReadLeavesItEmpty) {
  TMemoryStream garbage;
  WriteInt32(garbage, 5);
  WriteWideString(garbage, u".,;");
  WriteInt32(garbage, 1000);  // stop words announced, none follow
  scripted.Answer("GetLexicon", {Bytes(garbage)});
  ASSERT_TRUE(agent->Connected());
  EXPECT_TRUE(agent->Lexicon().StopWords.Empty());
  EXPECT_TRUE(agent->Lexicon().Substitutions.empty());
  EXPECT_TRUE(agent->Lexicon().Delimiters.empty());

  // A whole lexicon arrives with the next change.
  TLexicon sent;
  TMemoryStream whole;
  sent.SaveToStream(whole);
  scripted.Answer("GetLexicon", {Bytes(whole)});
  scripted.Raise(kDispOnLexiconChange);
  ASSERT_TRUE(DrainUntil([&] { return !agent->Lexicon().StopWords.Empty(); }));
  EXPECT_EQ(agent->Lexicon().StopWords, sent.StopWords);

  // An empty Variant answer to a later change empties the lexicon again.
  scripted.Answer("GetLexicon", {Variant()});
  scripted.Raise(kDispOnLexiconChange);
  ASSERT_TRUE(DrainUntil([&] { return agent->Lexicon().StopWords.Empty(); }));
}

// The second stop word's UTF-16 bytes 'c',0,'d',0 are rewritten to 'a',0,'b',0, so "ab" appears
// twice.
TEST_F(AgentFallbackTest, ALexiconWithATwiceGivenStopWordIsRefused) {
  TLexicon given;
  given.SetStopWords({u"ab", u"cd"});
  TMemoryStream stream;
  given.SaveToStream(stream);
  std::vector<std::uint8_t> bytes = stream.Bytes();
  const std::vector<std::uint8_t> cd{'c', 0, 'd', 0};
  auto at = std::search(bytes.begin(), bytes.end(), cd.begin(), cd.end());
  ASSERT_NE(at, bytes.end());
  at[0] = 'a';
  at[2] = 'b';
  TMemoryStream twice(bytes);
  scripted.Answer("GetLexicon", {Bytes(twice)});
  // During attaching, the refused lexicon costs the connection.
  EXPECT_FALSE(agent->Connected());  // refused while attaching
  EXPECT_TRUE(agent->Lexicon().StopWords.Empty());

  scripted.Answer("GetLexicon", {Variant()});
  ASSERT_TRUE(agent->Connected());
  scripted.Answer("GetLexicon", {Bytes(twice)});
  scripted.Raise(kDispOnLexiconChange);
  // Three calls: the refused attach, the sound attach, and the change.
  ASSERT_TRUE(DrainUntil([&] { return scripted.Calls("GetLexicon") == 3; }));
  EXPECT_TRUE(agent->Lexicon().StopWords.Empty());
  EXPECT_TRUE(agent->IsAttached());  // a later change does not cost the connection
}

// Each attach operation in turn fails once. The agent stays unconnected with default settings, and
// once all answers are sound again it connects.
TEST_F(AgentFallbackTest, AFailingAnswerWhileAttachingLeavesTheAgentUnattached) {
  // Each operation fails once, then answers soundly again.
  std::vector<std::pair<const char*, Variant>> steps{{"GetSettings", Variant(std::int32_t{89})},
                                                     {"GetViewMode", Variant(std::int32_t{0})},
                                                     {"GetLexicon", Variant()},
                                                     {"TranslateCaptions", CaptionAnswer(16, 16)}};
  for (const auto& [operation, sound] : steps) {
    scripted.Fail(operation, com::E_FAIL);
    EXPECT_FALSE(agent->Connected()) << operation;
    EXPECT_EQ(agent->Settings(), kDefaultSettings) << operation;
    scripted.Answer(operation, {sound});
  }
  EXPECT_TRUE(agent->Connected());
}

// A whole reply fills the output, and the request reaches the manager with ContentKinds 5 instead
// of 7. A reply cut by 3 bytes or left empty yields false but keeps the attachment; a failing call
// yields false and detaches. Clicking the banner passes the hint, even an empty one, to the
// open-link callback.
TEST_F(AgentFallbackTest, TheBannerGetsContentOnlyFromAWholeReply) {
  std::vector<std::u16string> opened;
  agent->SetOnOpenLink([&](TPelmoraAgent&, const std::u16string& url) { opened.push_back(url); });
  AdvertisingRequest request;
  request.ContentKinds = 7;
  request.Width = 620;
  request.Height = 68;

  TAdvertisingOutputData reply;
  reply.ContentKind = 4;
  reply.Hint = "https://example.org/offer";
  WriteWideString(reply.Content, u"text");
  TMemoryStream written;
  WriteAdvertisingReply(written, reply);
  scripted.Answer("GetAdvertising", {Bytes(written)});

  TAdvertisingOutputData got;
  ASSERT_TRUE(agent->RequestBannerContent(request, got));
  EXPECT_EQ(got.ContentKind, 4);
  EXPECT_EQ(got.Hint, reply.Hint);
  TMemoryStream sentStream;
  VariantToStream(scripted.LastSent("GetAdvertising").at(0), sentStream);
  sentStream.SetPosition(0);
  AdvertisingRequest sent;
  ASSERT_TRUE(ReadAdvertisingRequest(sentStream, sent));
  EXPECT_EQ(sent.ContentKinds, 5) << "no animated pictures";
  EXPECT_EQ(sent.Width, 620);

  TMemoryStream cut(written.Bytes());
  cut.SetSize(cut.Size() - 3);
  for (const Variant& answer : {Bytes(cut), Variant()}) {
    scripted.Answer("GetAdvertising", {answer});
    TAdvertisingOutputData none;
    EXPECT_FALSE(agent->RequestBannerContent(request, none));
    EXPECT_TRUE(agent->IsAttached());
  }
  scripted.Fail("GetAdvertising", com::E_FAIL);
  TAdvertisingOutputData none;
  EXPECT_FALSE(agent->RequestBannerContent(request, none));
  EXPECT_FALSE(agent->IsAttached());

  agent->BannerClicked(got.Hint);
  agent->BannerClicked("");
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"https://example.org/offer", u""}));
}

// In view mode 1 the chooser's minimum width is 476, and each showing asks for banner content
// once.
TEST_F(AgentFallbackTest, InViewModeOneTheChooserCarriesTheBanner) {
  scripted.Answer("GetViewMode", {Variant(std::int32_t{1})});
  ASSERT_TRUE(agent->Connected());
  agent->SetFillDialogVisible(true);
  ASSERT_FALSE(presenter.Shown().empty());
  forms::TForm* dialog = presenter.Shown().front();
  EXPECT_EQ(dialog->MinWidth(), 476);
  EXPECT_EQ(scripted.Calls("GetAdvertising"), 1);  // asked at the showing
  agent->SetFillDialogVisible(false);
  agent->SetFillDialogVisible(true);
  EXPECT_EQ(scripted.Calls("GetAdvertising"), 2);
}

}  // namespace
}  // namespace pelmora::test
