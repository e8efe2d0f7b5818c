/*
 * ParseScript turns script text into act steps and throws EScriptError naming the failing line.
 * Comment and blank lines give no step, and CRLF endings are read like LF. A "Form.Control" target
 * is split at the dot, quoted text takes backslash escapes, and "#n" gives an index.
 */
#include <gtest/gtest.h>

#include "presenters/scripted/Script.h"

namespace pelmora::scripted {
namespace {

TEST(Script, ReadsEveryActWithFormsQuotesAndIndexes) {
  auto steps = ParseScript(
      "# a comment\n"
      "\n"
      "type Dlg.PasswordEdit \"a \\\"b\\\" c\\\\\"\r\n"
      "choose GroupsComboBox #2\n"
      "menu FormSetListBox \"Set default for active profile\"\n"
      "key Escape\n"
      "dblclick ProfileListBox\n"
      "close\n");
  // Eight lines give six steps, since the comment and the blank line are skipped.
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].Kind, TActKind::Type);
  EXPECT_EQ(steps[0].Form, "Dlg");
  EXPECT_EQ(steps[0].Control, "PasswordEdit");
  // The script holds a \"b\" c\\, which unescapes to a "b" c\.
  EXPECT_EQ(steps[0].Text, u"a \"b\" c\\");
  EXPECT_EQ(steps[1].Index, 2);
  EXPECT_EQ(steps[2].Text, u"Set default for active profile");
  EXPECT_EQ(steps[3].Kind, TActKind::Key);
  EXPECT_EQ(steps[3].Text, u"Escape");
  EXPECT_TRUE(steps[4].Text.empty());
  EXPECT_EQ(steps[5].Kind, TActKind::Close);
}

TEST(Script, BadLinesAreNamedByNumber) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"click OK\nfrobnicate X", "script line 2: unknown act \"frobnicate\""},
      {"type Edit \"open", "script line 1: unterminated quoted text"},
      {"choose List", "script line 1: choose needs a text"},
      {"click", "script line 1: click needs a control"},
      {"close now", "script line 1: unexpected text after close"},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.script);
      ADD_FAILURE() << c.script;
    } catch (const EScriptError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace pelmora::scripted
