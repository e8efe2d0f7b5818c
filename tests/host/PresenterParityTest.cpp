// The console's commands do the same on every presenter: each script of the
// table runs once with the dialogs answered in the console and once with
// them shown as GTK windows on a private desktop (both on the embedded
// browser), and the two sessions must report the same, line for line, but
// for the places of the controls on the screen that only a desktop has.
#include <gtest/gtest.h>

#include <sstream>

#include "host/BrowseSessionFixture.h"
#include "presenters/gtk/Desktop.h"

namespace pelmora::test {
namespace {

// The session's report without what only a desktop shows: the places of
// the controls, and the band's hint timers, which the real pointer over
// the bar starts and stops.
std::string Reported(const std::string& out) {
  std::istringstream lines(out);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("place ") && line.find("Timer: timer ") == std::string::npos)
      kept += line + "\n";
  return kept;
}

struct TParityCase {
  const char* name;
  const char* settings;  // the packed settings of the vault
  std::string script;
  std::string expected;  // a line both sessions print
};

RunResult RunCase(const TParityCase& c, const std::string& presenter) {
  TBrowseSessionFixture session("native", presenter);
  session.Import(std::string(R"({"format":"pelmora-vault","version":1,"settings":{"settings":")") +
                 c.settings + R"("},"fields":[{"name":"Nickname","group":"Personal"}],)"
                 R"("profiles":[{"name":"Home","active":true,"values":{"Nickname":["countess"]}}]})");
  session.StartManager();
  return session.Browse(c.script);
}

TEST(PresenterParity, EveryScriptReportsTheSameOnTheConsoleAndOnTheDesktop) {
  if (!TDesktop::Available()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string registerPage = TBrowseSessionFixture::Page("register.html");
  const std::string postPage = TBrowseSessionFixture::Page("scripted-post.html");
  const TParityCase cases[] = {
      {"the store dialog: typed into and pressed", "89",
       "go " + registerPage +
           "\ntype 1/first_name Grace\nsubmit 1\nshow\nanswer type FormSetNameEdit \"Grace\"\n"
           "answer click Button1\nshow\n",
       "window 1: dialog PMStoreDialog closed: OK"},
      {"a message box answered Yes", "89",
       "go " + postPage +
           "\nclick 1/code\ntype 1/code 42\nsubmit 1\nshow\nanswer Yes\nanswer click Button1\n",
       "window 1: message answered Yes"},
      {"a band's action and a list chosen in its dialog", "121",
       "go " + registerPage +
           "\nfocus name=nick\naction \"Bind field\"\nshow\nanswer choose TextListBox "
           "\"Nickname\"\nanswer click OKButton\ngo " +
           registerPage + "\nshow\n",
       R"(name="nick" value="countess" profileField="Nickname")"},
      {"quit while a dialog waits closes it as Cancel", "89",
       "go " + registerPage + "\ntype 1/first_name Grace\nsubmit 1\nquit\n",
       "window 1: dialog PMStoreDialog closed: Cancel"},
  };
  std::vector<RunResult> console;
  for (const TParityCase& c : cases) console.push_back(RunCase(c, "console"));
  TDesktop desktop;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TParityCase& c = cases[i];
    RunResult gtk = RunCase(c, "gtk");
    EXPECT_EQ(console[i].exitCode, 0) << c.name << "\n" << console[i].out << console[i].err;
    EXPECT_EQ(gtk.exitCode, 0) << c.name << "\n" << gtk.out << gtk.err;
    EXPECT_NE(console[i].out.find(c.expected), std::string::npos) << c.name << "\n"
                                                                  << console[i].out;
    EXPECT_EQ(Reported(gtk.out), Reported(console[i].out)) << c.name;
  }
}

}  // namespace
}  // namespace pelmora::test
