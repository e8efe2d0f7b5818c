// The band of a session window, clicked through the console as a user
// clicks it: its buttons and their states as `show` prints them, a disabled
// button without a manager, a drop-down button's menu, and the recording
// and replay of a navigation over the demo site (data/demo/record.script).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/BrowseSessionFixture.h"

namespace pelmora::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string DemoFile(const std::string& name) {
  return std::filesystem::canonical(std::string(PELMORA_TEST_DATA) + "/../../data/demo/" + name)
      .string();
}

// The demo's record script with the site's address filled in.
std::string RecordScript() {
  std::ifstream in(DemoFile("record.script"));
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  const std::string site = "file://" + DemoFile("site");
  for (auto at = script.find("@SITE@"); at != std::string::npos; at = script.find("@SITE@", at))
    script.replace(at, 6, site);
  return script;
}

TEST(BandSession, TheBandsButtonsAreEnabledOnlyWhileAManagerAnswers) {
  struct Case {
    bool manager;
    int exitCode;
    const char* fillButton;
    const char* actionLine;
  } cases[] = {
      {true, 0, R"(ToolButton3: toolbutton "Fill form" at 81,0 27x22 hint="Fill form")",
       "shown: PMDialog"},
      {false, 1, R"(ToolButton3: toolbutton "Fill form" at 81,0 27x22 disabled hint="Fill form")",
       R"(error: "Fill form" is disabled)"},
  };
  for (const Case& c : cases) {
    TBrowseSessionFixture session;
    if (c.manager) session.StartManager();
    RunResult run = session.Browse("go " + TBrowseSessionFixture::Page("login.html") +
                                   "\nshow\naction \"Fill form\"\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "shown: DxIEToolBandForm")) << run.out;
    EXPECT_TRUE(Has(run.out, c.fillButton)) << run.out;
    EXPECT_TRUE(Has(run.out, c.actionLine)) << run.out;
  }
}

// A profile field "Nickname" with one value in the active profile.
constexpr const char* kNicknameVault = R"({"format":"pelmora-vault","version":1,
  "fields":[{"name":"Nickname","group":"Personal"}],
  "profiles":[{"name":"Home","active":true,"values":{"Nickname":["countess"]}}]})";

// On register.html: "duchess" typed into the field "nick", then the entry of
// "Add to profile field" picked for it and "Nickname" chosen in its dialog.
std::string AddToNick(const std::string& entry) {
  return "go " + TBrowseSessionFixture::Page("register.html") +
         "\ntype name=nick duchess\nfocus name=nick\naction \"Add to profile field\" \"" + entry +
         "\"\nanswer choose TextListBox \"Nickname\"\nanswer click OKButton\n";
}

// "Add value" on the focused field: the bind dialog names the profile
// field, and the field's value reaches the manager as a value of it.
TEST(BandSession, ADropDownButtonOpensItsMenuAndTheNamedEntryIsPicked) {
  TBrowseSessionFixture session;
  session.Import(kNicknameVault);
  session.StartManager();
  RunResult run = session.Browse(AddToNick("Add value") +
                                 "action \"Add to profile field\" \"No such entry\"\n");
  EXPECT_TRUE(Has(run.out, "action Add to profile field: Add value")) << run.out;
  EXPECT_TRUE(Has(run.out, "dialog ProfileBindFieldForm closed: OK")) << run.out;
  EXPECT_TRUE(Has(session.ExportedVault(), R"("Nickname":["countess","duchess"])"))
      << session.ExportedVault();
  EXPECT_TRUE(Has(run.out, R"(menu ActionMenu6: "Add synonim" "Add value" "Add all values")"))
      << run.out;
  EXPECT_TRUE(Has(run.out, R"(error: ActionMenu6 has no entry "No such entry")")) << run.out;
  EXPECT_EQ(run.exitCode, 1) << run.out;
}

// The commands on the focused field, on either engine: "Add synonim" and
// "Add value" send the field's name or value for the profile field chosen in
// the dialog; "Add all values" sends, without a dialog, the field's value or
// every option of a list, one collected value each; "Unbind field" takes the
// mark off a field "Bind field" marked, and tells the manager nothing. A file
// field is no field of a profile: each command that would fill or describe one
// says so and opens no dialog.
class AddToProfileFieldTest : public TBrowseSessionTest {};

TEST_P(AddToProfileFieldTest, EachCommandReachesTheManager) {
  const std::string registerPage = "go " + TBrowseSessionFixture::Page("register.html") + "\n";
  // The title typed, then the file field focused, then the band's button.
  const std::string onFileField = "go " + TBrowseSessionFixture::Page("upload.html") +
                                  "\ntype name=title Report\nfocus name=attachment\naction ";
  const std::vector<std::string> refused = {"Cannot bind this field!"};
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> output;  // what the session shows
    const char* stored;               // what the vault then holds
    std::int64_t collected;
    const char* notShown = nullptr;  // what the session must not show
  } cases[] = {
      {"Add synonim",
       AddToNick("Add synonim"),
       {"dialog ProfileBindFieldForm closed: OK"},
       R"("synonyms":{"nick":"Nickname"})",
       0},
      {"Add value",
       AddToNick("Add value"),
       {"dialog ProfileBindFieldForm closed: OK"},
       R"("Nickname":["countess","duchess"])",
       0},
      {"Add all values of a text field",
       registerPage + "type name=nick duchess\nfocus name=nick\n"
                      "action \"Add to profile field\" \"Add all values\"\n",
       {"action Add to profile field: Add all values"},
       R"("Nickname":["countess"])",
       1},
      {"Add all values of a list of three",
       "go " + TBrowseSessionFixture::Page("choices.html") +
           "\nfocus name=size\naction \"Add to profile field\" \"Add all values\"\n",
       {"action Add to profile field: Add all values"},
       R"("Nickname":["countess"])",
       3},
      {"Unbind field after Bind field",
       registerPage +
           "focus name=nick\naction \"Bind field\"\nanswer choose TextListBox \"Nickname\"\n"
           "answer click OKButton\nshow\naction \"Unbind field\"\nshow\n",
       {R"(name="nick" value="countess" profileField="Nickname")",
        "name=\"nick\" value=\"countess\"\n"},
       R"("Nickname":["countess"])",
       0},
      {"Bind field on a file field", onFileField + "\"Bind field\"\nshow\n", refused,
       R"("Nickname":["countess"])", 0, "dialog ProfileBindFieldForm"},
      {"Add synonim on a file field",
       onFileField + "\"Add to profile field\" \"Add synonim\"\nshow\n", refused,
       R"("synonyms":{})", 0, "dialog ProfileBindFieldForm"},
      {"Add value on a file field", onFileField + "\"Add to profile field\" \"Add value\"\nshow\n",
       refused, R"("Nickname":["countess"])", 0, "dialog ProfileBindFieldForm"},
      {"Add all values on a file field",
       onFileField + "\"Add to profile field\" \"Add all values\"\nshow\n", refused,
       R"("Nickname":["countess"])", 0, "dialog ProfileBindFieldForm"},
      // Taking a mark off asks nothing of the field: no word about file fields.
      {"Unbind field on a file field", onFileField + "\"Unbind field\"\nshow\n",
       {"action Unbind field"}, R"("Nickname":["countess"])", 0, "Cannot bind this field!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBrowseSessionFixture session(GetParam());
    session.Import(kNicknameVault);
    session.StartManager();
    RunResult run = session.Browse(c.script);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const std::string& shown : c.output) EXPECT_TRUE(Has(run.out, shown)) << run.out;
    if (c.notShown) {
      EXPECT_FALSE(Has(run.out, c.notShown)) << run.out;
    }
    EXPECT_TRUE(Has(session.ExportedVault(), c.stored)) << session.ExportedVault();
    EXPECT_EQ(session.CollectedValueCount(), c.collected);
  }
}

PELMORA_SESSIONS_ON_EVERY_ENGINE(AddToProfileFieldTest);

TEST(BandSession, ANavigationRecordedOverTheDemoSiteIsStoredAndReplayed) {
  TBrowseSessionFixture session;
  session.StartManager();
  RunResult run = session.Browse(RecordScript());
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "dialog PMStoreDialog closed: OK")) << run.out;
  // After the replay the window shows the last page of the recorded way.
  EXPECT_TRUE(Has(run.out, "site/contact.html \"Contact\"\n> quit")) << run.out;
}

}  // namespace
}  // namespace pelmora::test
