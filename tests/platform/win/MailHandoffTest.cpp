/*
 * Checks that a mail message reaches an xdg-email-style tool as separate command-line arguments,
 * and that the tool's exit code becomes a TMailResult. It also checks that a recipient that begins
 * like an option is refused, and that MailHandoff() answers the handoff registered with
 * SetMailHandoff. Each tool test writes a shell script into a temporary directory. The script
 * records its arguments in an "args" file and exits with the number read from a "code" file, so
 * the test must write "code" before it calls Hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/win/MailHandoff.h"
#include "support/TempDir.h"

namespace pelmora::win {
namespace {

// A stand-in for xdg-email: writes each argument on its own line, then
// exits with the code given in its directory's "code" file.
std::string FakeTool(const std::filesystem::path& dir) {
  auto path = dir / "fake-xdg-email";
  // The script writes one argument per line, so the whole argument list can be compared as one
  // string. It reads the exit code when it runs, so each case needs only a different "code" file.
  std::ofstream(path) << "#!/bin/sh\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                      << (dir / "args").string() << "\"\nexit $(cat \"" << (dir / "code").string()
                      << "\")\n";
  // Without the execute bits the script cannot be started as a program; 0755 lets the owner write
  // it and everyone run it.
  chmod(path.c_str(), 0755);
  return path.string();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The subject holds shell syntax and the body holds a newline and quotes, so any part that went
// through a shell would be recorded differently from these texts.
const TMailMessage kMessage{u"ann@example.org", u"Hello; $(rm -rf ~)", u"Line one\nLine \"two\""};

TEST(MailHandoff, EveryPartIsItsOwnArgumentAndNothingIsInterpreted) {
  test::TempDir dir;
  std::ofstream(dir.path() / "code") << "0";
  TXdgEmailHandoff handoff(FakeTool(dir.path()));
  EXPECT_EQ(handoff.Hand(kMessage), TMailResult::Handed);
  // The expected order is --utf8, then --subject and --body each followed by its text, then --to
  // with the address last; the body's newline spreads it over two lines of the file.
  EXPECT_EQ(ReadFile(dir.path() / "args"),
            "--utf8\n--subject\nHello; $(rm -rf ~)\n--body\nLine one\nLine \"two\"\n--to\n"
            "ann@example.org\n");
}

TEST(MailHandoff, ExitCodesOfTheToolMapToResults) {
  struct Case {
    const char* code;
    TMailResult result;
  };
  // Exit code 3 maps to NoProvider, while 4 and 1 both map to Failed.
  for (const Case& c : {Case{"3", TMailResult::NoProvider}, Case{"4", TMailResult::Failed},
                        Case{"1", TMailResult::Failed}}) {
    test::TempDir dir;
    std::ofstream(dir.path() / "code") << c.code;
    TXdgEmailHandoff handoff(FakeTool(dir.path()));
    EXPECT_EQ(handoff.Hand(kMessage), c.result) << "exit code " << c.code;
  }
  // A tool path that does not exist also answers NoProvider, not Failed.
  TXdgEmailHandoff missing("/nonexistent/xdg-email");
  EXPECT_EQ(missing.Hand(kMessage), TMailResult::NoProvider);
}

TEST(MailHandoff, ARecipientThatReadsAsAnOptionIsRefusedBeforeAnythingRuns) {
  test::TempDir dir;
  std::ofstream(dir.path() / "code") << "0";
  TXdgEmailHandoff handoff(FakeTool(dir.path()));
  TMailMessage message = kMessage;
  // An address starting with dashes would be read as an option by the tool.
  message.Address = u"--attach=/etc/passwd";
  EXPECT_EQ(handoff.Hand(message), TMailResult::Refused);
  // No args file means the script never ran, so the refusal comes before the tool is started.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "args"));

  TCapturedMail captured;
  // TCapturedMail applies the same refusal and records nothing.
  EXPECT_EQ(captured.Hand(message), TMailResult::Refused);
  EXPECT_TRUE(captured.Messages.empty());
}

TEST(MailHandoff, EmptyPartsAreLeftOutAndTheRegisteredHandoffIsUsed) {
  // An empty subject and an empty body leave out their options entirely, so only --utf8 and --to
  // with the address remain.
  EXPECT_EQ(TXdgEmailHandoff::Arguments({u"a@b.c", u"", u""}),
            (std::vector<std::string>{"--utf8", "--to", "a@b.c"}));
  TCapturedMail captured;
  // The captured object is a local, so it is unregistered before the ASSERT, which may return
  // early and would otherwise leave a dangling registration.
  SetMailHandoff(&captured);
  EXPECT_EQ(MailHandoff().Hand(kMessage), TMailResult::Handed);
  SetMailHandoff(nullptr);
  ASSERT_EQ(captured.Messages.size(), 1u);
  EXPECT_EQ(captured.Messages[0], kMessage);
}

}  // namespace
}  // namespace pelmora::win
