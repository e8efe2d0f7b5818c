// Every action of the user's that needs the vault, met by a locked vault:
// the master password is asked for once, where the user is, and then the
// action does its work. One session per engine meets them in turn; the
// vault is locked before each (after the chooser opened, for the entries
// chosen in it).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/BrowseSessionFixture.h"

namespace pelmora::test {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The prompt answered as the user does.
constexpr const char* kLogin = "answer type PasswordEdit \"correct horse battery staple\"\nanswer click OKButton\n";
constexpr const char* kPrompted = "dialog EnterPasswordForm waits";

// Automatic filling off, so that nothing but the user's own actions fill.
constexpr const char* kVault = R"({"format":"pelmora-vault","version":1,"settings":{"settings":"88"},
  "fields":[{"name":"Nickname","group":"Personal"}],
  "profiles":[{"name":"Home","active":true,"values":{"First name":["Ada"],"Nickname":["countess"]}}]})";

struct TLockedAction {
  const char* name;
  std::string before;  // the script while the vault is still unlocked
  std::string action;  // the action itself, once the vault is locked: it asks
  std::string then;    // after the password was given
  // What the action did: the session's output of the step, and the session.
  std::function<void(const std::string&, TBrowseSessionFixture&)> check;
};

std::string Page(const char* name) { return TBrowseSessionFixture::Page(name); }

// The chooser is open when the vault locks; then the user picks an entry
// and clicks "Fill" (BitBtn2), or "Fill && submit" (BitBtn3), which a record
// of a navigation or a mail card takes.
TLockedAction Chosen(const char* name, const char* page, const char* list, const char* entry, const char* button,
                     std::function<void(const std::string&, TBrowseSessionFixture&)> check) {
  return {name, "go " + Page(page) + "\naction \"Fill form\"\n",
          std::string("answer choose ") + list + " \"" + entry + "\"\nanswer click " + button + "\n", "",
          std::move(check)};
}

class LockedVaultTest : public TBrowseSessionTest {};

TEST_P(LockedVaultTest, EveryActionThatNeedsTheVaultAsksOnceThenDoesItsWork) {
  TBrowseSessionFixture session(GetParam());
  session.Import(kVault);
  session.StoreCard(Page("login.html"), Page("welcome.html"),
                    {{"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}});
  session.StoreClickRecord(Page("tour.html"), "Onwards", "a", "Next page", Page("welcome.html"));
  session.StoreMailCard(Page("mail.html"), "Desk", "desk@example.org", "Hello");
  auto filled = [](const char* field, const char* value) {
    return [=](const std::string& out, TBrowseSessionFixture&) {
      EXPECT_TRUE(Has(out, std::string("name=\"") + field + "\" value=\"" + value + "\"")) << out;
    };
  };
  const TLockedAction actions[] = {
      // The page loads while the vault is locked: its automatic pass does not ask.
      {"Fill form", "", "go " + Page("login.html") + "\naction \"Fill form\"\n",
       "answer choose FormSetListBox \"Stored\"\nanswer click BitBtn2\n", filled("user", "ada")},
      Chosen("a card chosen", "login.html", "FormSetListBox", "Stored", "BitBtn2", filled("user", "ada")),
      Chosen("a profile chosen", "register.html", "ProfileListBox", "Home", "BitBtn2", filled("first_name", "Ada")),
      Chosen("a navigation replayed", "tour.html", "FormSetListBox", "Onwards", "BitBtn3",
             [](const std::string& out, TBrowseSessionFixture&) { EXPECT_TRUE(Has(out, "\"Welcome\"")) << out; }),
      Chosen("a mail card sent", "mail.html", "FormSetListBox", "Desk", "BitBtn3",
             [](const std::string&, TBrowseSessionFixture& s) { EXPECT_EQ(s.HandedMail().size(), 1u); }),
      {"Save forms", "go " + Page("register.html") + "\ntype name=first_name Grace\n",
       "action \"Save forms\"\nanswer type FormSetNameEdit \"Mine\"\nanswer click Button1\n", "",
       [](const std::string&, TBrowseSessionFixture& s) {
         EXPECT_EQ(s.StoredCardNames(Page("register.html")), std::vector<std::string>{"Mine"});
       }},
      {"Bind field", "go " + Page("register.html") + "\nfocus name=nick\n",
       "action \"Bind field\"\n", "answer choose TextListBox \"Nickname\"\nanswer click OKButton\n",
       filled("nick", "countess")},
      {"Add to profile field", "go " + Page("register.html") + "\ntype name=nick duchess\nfocus name=nick\n",
       "action \"Add to profile field\" \"Add value\"\n", "answer choose TextListBox \"Nickname\"\nanswer click OKButton\n",
       [](const std::string&, TBrowseSessionFixture& s) {
         EXPECT_TRUE(Has(s.ExportedVault(), R"("Nickname":["countess","duchess"])")) << s.ExportedVault();
       }},
  };
  session.StartManager();
  auto live = session.BrowseLive("5");
  int step = 0;
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    ++step;
    std::string ready = "ready " + std::to_string(step), done = "done " + std::to_string(step);
    std::size_t mark = live->Mark();
    live->Send(action.before + "say " + ready + "\n");
    ASSERT_TRUE(live->WaitForAfter(mark, ready));
    RunResult lock = session.ManagerCommand("lock");
    ASSERT_EQ(lock.exitCode, 0) << lock.err;
    std::size_t started = live->Mark();
    live->Send(action.action);
    ASSERT_TRUE(live->WaitForAfter(started, kPrompted)) << live->Output().substr(mark);
    live->Send(std::string(kLogin) + action.then + "sleep 500\nshow\nsay " + done + "\n");
    ASSERT_TRUE(live->WaitForAfter(started, done));
    std::string during = live->Output().substr(started);
    EXPECT_EQ(CountOf(during, kPrompted), 1u) << during;
    action.check(during, session);
  }
  RunResult run = live->Finish();
  EXPECT_EQ(run.exitCode, 0) << run.out;
}

PELMORA_SESSIONS_ON_EVERY_ENGINE(LockedVaultTest);

}  // namespace
}  // namespace pelmora::test
