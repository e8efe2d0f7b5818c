// Sessions on either engine with the real module and a real manager:
// the helper fills, submits, stores and binds as the user's settings say,
// dialogs are answered through the console, and a manager that stops
// answering does not stop the session.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/BrowseSessionFixture.h"
#include "host/SiteServer.h"
#include "support/TempDir.h"

namespace pelmora::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

class BrowseSessionTest : public TBrowseSessionTest {
 protected:
  TBrowseSessionFixture session_{GetParam()};
};

TEST_P(BrowseSessionTest, APageIsFilledFromItsStoredCard) {
  session_.StoreCard(
      TBrowseSessionFixture::Page("login.html"), TBrowseSessionFixture::Page("welcome.html"),
      {{"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}});
  session_.StartManager();
  RunResult run = session_.Browse("go " + TBrowseSessionFixture::Page("login.html") +
                                  "\nshow\nsay revealed\nshow --reveal\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::string masked = run.out.substr(0, run.out.find("\nrevealed"));
  EXPECT_TRUE(Has(masked, R"(name="user" value="ada")")) << run.out;
  // The password shows only its length, unless the user asks to see it.
  EXPECT_TRUE(Has(masked, R"(name="password" value="******")")) << run.out;
  EXPECT_FALSE(Has(masked, "secret")) << run.out;
  EXPECT_TRUE(Has(run.out.substr(masked.size()), R"(name="password" value="secret")")) << run.out;
}

// With "Activate" off the window does nothing by itself: a page with its
// stored card is neither filled nor submitted and the chooser does not come
// up; the chooser's "Fill" still fills it.
TEST_P(BrowseSessionTest, WithActivateOffOnlyTheUsersCommandsFill) {
  // Packed settings: automatic fill, submit and chooser on.
  session_.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"91"}})");
  const std::string page = TBrowseSessionFixture::Page("login.html");
  session_.StoreCard(
      page, TBrowseSessionFixture::Page("welcome.html"),
      {{"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}});
  session_.StartManager();
  RunResult run =
      session_.Browse("action \"Activate\"\ngo " + page +
                      "\nshow\nsay commanded\naction \"Fill form\"\n"
                      "answer choose FormSetListBox \"Stored\"\nanswer click BitBtn2\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::string loaded = run.out.substr(0, run.out.find("\ncommanded"));
  EXPECT_TRUE(Has(loaded, R"(name="user" value="")")) << run.out;
  EXPECT_FALSE(Has(loaded, "shown: PMDialog")) << run.out;
  EXPECT_FALSE(Has(run.out, "\"Welcome\"")) << run.out;
  EXPECT_TRUE(Has(run.out.substr(loaded.size()), R"(name="user" value="ada")")) << run.out;
}

// A page whose first refresh instruction has a delay that is no whole
// number gets no automatic work at all; one that refreshes later is filled.
TEST_P(BrowseSessionTest, ARefreshWithoutAWholeDelayKeepsTheAutomaticFillAway) {
  struct Case {
    const char* page;
    bool filled;
  } cases[] = {{"refresh-later.html", true}, {"refresh-unreadable.html", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    TBrowseSessionFixture session(GetParam());
    const std::string page = TBrowseSessionFixture::Page(c.page);
    session.StoreCard(
        page, TBrowseSessionFixture::Page("welcome.html"),
        {{"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}});
    session.StartManager();
    RunResult run = session.Browse("go " + page + "\nsleep 300\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Has(run.out, R"(name="user" value="ada")"), c.filled) << run.out;
  }
}

// A page's new window is a window of the session with its own thread and
// helper: it is filled from its stored card while the opener stays.
TEST_P(BrowseSessionTest, AWindowAPageOpensHasAHelperOfItsOwn) {
  std::string login = TBrowseSessionFixture::Page("login.html");
  session_.StoreCard(
      login, TBrowseSessionFixture::Page("welcome.html"),
      {{"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}});
  session_.StartManager();
  RunResult run = session_.Browse("go " + TBrowseSessionFixture::Page("opener.html") +
                                  "\nclick #open\nwindows\nwindow 2\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "window 2 opened: " + login)) << run.out;
  EXPECT_TRUE(Has(run.out, R"(name="user" value="ada")")) << run.out;
  EXPECT_TRUE(Has(run.out, "\"Opener\"")) << run.out;
}

// One automatic pass at a time in the whole process: while window 1's pass
// waits in the store dialog that its own replayed click opened, a page that
// loads in window 2 is left as it is; once the dialog is answered, the next
// load in window 2 is filled by itself again.
TEST_P(BrowseSessionTest, AnAutomaticPassHeldInOneWindowKeepsOtherWindowsIdle) {
  if (GetParam() != "native")
    GTEST_SKIP() << "a browser hands the click's submit back after the pass has ended: "
                    "no dialog holds the pass there";
  // Packed settings: automatic fill and submit on, a submitted form asks to be stored.
  session_.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"91"}})");
  const std::string login = TBrowseSessionFixture::Page("login.html");
  session_.StoreCard(
      login, TBrowseSessionFixture::Page("welcome.html"),
      {{"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}});
  const std::string tour = TBrowseSessionFixture::Page("button-tour.html");
  session_.StoreClickRecord(tour, "Onwards", "button", "next", "onwards");
  session_.StartManager();
  auto live = session_.BrowseLive("2");
  // Window 2 opens on the sign-in page and has its own pass there.
  live->Send("go " + TBrowseSessionFixture::Page("opener.html") +
             "\nclick #open\nwindow 1\ngo " + tour + "\n");
  ASSERT_TRUE(live->WaitFor("window 1: dialog PMStoreDialog waits"));
  live->Send("window 2\ngo " + login + "\nshow\nsay answering\nwindow 1\nanswer click Button2\n");
  ASSERT_TRUE(live->WaitFor("window 1: dialog PMStoreDialog closed"));
  live->Send("window 2\ngo " + login + "\nsay again\nshow\n");
  RunResult run = live->Finish();
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string held = run.out.substr(0, run.out.find("\nanswering"));
  const std::string during = held.substr(held.find("dialog PMStoreDialog waits"));
  const std::string after = run.out.substr(held.size());
  EXPECT_TRUE(Has(during, R"(name="user" value="")")) << run.out;
  EXPECT_FALSE(Has(during, "PMMessageDialog")) << run.out;
  EXPECT_TRUE(Has(after, R"(name="user" value="ada")")) << run.out;
}

// The page sends its form to itself: the first automatic submit goes, the
// second asks first, and "Yes" submits once more.
TEST_P(BrowseSessionTest, AutomaticSubmitGoesOnceThenAsksAboutTheLoop) {
  // Packed settings: automatic fill and submit on.
  session_.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"91"}})");
  session_.StoreCard(TBrowseSessionFixture::Page("loop.html"),
                     TBrowseSessionFixture::Page("loop.html"),
                     {{"email", "ada@example.org"}, {"join", "Join", "submit"}});
  session_.StartManager();
  RunResult run = session_.Browse("go " + TBrowseSessionFixture::Page("loop.html") +
                                  "\nshow\nsay asked\nanswer click YesButton\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::string beforeYes = run.out.substr(0, run.out.find("\nasked"));
  const std::string warning = "It may well be to get caught in an endless loop.";
  EXPECT_EQ(CountOf(beforeYes, warning), 1u) << run.out;
  // Form 1 was submitted by itself, form 2 waited for the answer, form 3 came after it.
  EXPECT_TRUE(Has(beforeYes, "form 2\n")) << run.out;
  EXPECT_TRUE(Has(run.out.substr(beforeYes.size()), "form 3\n")) << run.out;
}

// A loop through a refresh on a served site: the start page's form goes by
// itself to a page that refreshes to a second form page, whose form goes by
// itself back to the start. An immediate refresh to the address as the browser goes there
// keeps the trace going, so the start form's second submit is the loop
// question. A refresh that waits, or whose address is written relative to
// the page (the trace keeps it as written), ends the trace: the second form
// page starts a new one, the start form goes again, and only the second
// form page's own repeat asks.
TEST_P(BrowseSessionTest, AnImmediateRefreshKeepsTheLoopTraceGoing) {
  if (GetParam() == "chromium")
    GTEST_SKIP() << "Chromium's window asks on the second form page and then stays busy for "
                    "minutes: an immediate refresh there is not yet followed as the others do";
  struct Case {
    const char* name;
    const char* delay;
    bool absolute;
    const char* askedOn;  // the title of the page the question came on
  } cases[] = {
      {"immediate, absolute", "0", true, "Chain start"},
      {"after 5 seconds, absolute", "5", true, "Chain middle"},
      {"immediate, relative", "0", false, "Chain middle"},
  };
  for (const Case& c : cases) {
    // The embedded browser follows immediate refreshes only.
    if (GetParam() == "native" && std::string(c.delay) != "0") continue;
    SCOPED_TRACE(c.name);
    TempDir pages;
    const std::filesystem::path folder = pages.path();
    TSiteServer site(folder.string());
    ASSERT_GT(site.port(), 0);
    auto address = [&](const char* file) { return site.address() + "/" + file; };
    auto formPage = [&](const char* file, const char* title, const char* action) {
      std::ofstream(folder / file) << "<!DOCTYPE html>\n<html><head><title>" << title
                                   << "</title></head>\n<body>\n<form action=\"" << action
                                   << "\" method=\"post\">\n  <input type=\"text\" name=\"email\">"
                                      "\n  <input type=\"submit\" name=\"go\" value=\"Go\">\n"
                                      "</form>\n</body></html>\n";
    };
    formPage("start.html", "Chain start", "refresh.html");
    formPage("middle.html", "Chain middle", "start.html");
    std::ofstream(folder / "refresh.html")
        << "<!DOCTYPE html>\n<html><head><title>Chain refresh</title>"
        << "<meta http-equiv=\"refresh\" content=\"" << c.delay
        << ";url=" << (c.absolute ? address("middle.html") : "middle.html")
        << "\"></head>\n<body><p>On to the middle.</p></body></html>\n";

    TBrowseSessionFixture session(GetParam());
    // Packed settings: automatic fill and submit on.
    session.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"91"}})");
    session.StoreCard(address("start.html"), address("refresh.html"),
                      {{"email", "ada@example.org"}, {"go", "Go", "submit"}});
    session.StoreCard(address("middle.html"), address("start.html"),
                      {{"email", "grace@example.org"}, {"go", "Go", "submit"}});
    session.StartManager();
    auto live = session.BrowseLive("2");
    live->Send("go " + address("start.html") + "\n");
    if (!live->WaitFor("shown: PMMessageDialog")) {
      live->Send("show\n");
      ADD_FAILURE() << "no loop question\n" << live->Finish().out;
      continue;
    }
    live->Send("say asked\nshow\n");
    ASSERT_TRUE(live->WaitFor("\nasked"));
    RunResult run = live->Finish();
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string shown = run.out.substr(run.out.find("\nasked"));
    EXPECT_TRUE(Has(shown, std::string("\"") + c.askedOn + "\"\n")) << run.out;
    EXPECT_TRUE(Has(shown, "It may well be to get caught in an endless loop.")) << run.out;
  }
}

// A page's default record acts by itself once (its mail card goes to the mail
// client, its navigation record clicks through to the next page); the same
// action again in the same trace asks first, and "Yes" does it again.
TEST_P(BrowseSessionTest, ADefaultRecordActsOnceThenAsksAboutTheLoop) {
  struct Case {
    const char* name;
    const char* page;
    std::function<void(TBrowseSessionFixture&, const std::string&)> store;
    // How many times the action was done in the session.
    std::function<std::size_t(TBrowseSessionFixture&, const RunResult&)> done;
  } cases[] = {
      {"mail card", "mail.html",
       [](TBrowseSessionFixture& session, const std::string& page) {
         session.StoreMailCard(page, "Desk", "desk@example.org", "Hello");
       },
       [](TBrowseSessionFixture& session, const RunResult&) {
         const auto handed = session.HandedMail();
         for (const std::string& mail : handed)
           EXPECT_EQ(mail, "--utf8 --subject Hello --to desk@example.org");
         return handed.size();
       }},
      {"navigation record", "tour.html",
       [](TBrowseSessionFixture& session, const std::string& page) {
         session.StoreClickRecord(page, "Onwards", "a", "Next page",
                                 TBrowseSessionFixture::Page("welcome.html"));
       },
       [](TBrowseSessionFixture&, const RunResult& run) {
         return CountOf(run.out, "\"Welcome\"");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBrowseSessionFixture session(GetParam());
    // Packed settings: automatic fill and submit on.
    session.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"91"}})");
    const std::string page = TBrowseSessionFixture::Page(c.page);
    c.store(session, page);
    session.StartManager();
    RunResult run = session.Browse("go " + page + "\nsleep 300\nsay once\ngo " + page +
                                   "\nshow\nsay asked\nanswer click PMMessageDialog.YesButton\n"
                                   "sleep 300\nwindows\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string warning = "It may well be to get caught in an endless loop.";
    std::string once = run.out.substr(0, run.out.find("\nonce"));
    std::string asked = run.out.substr(0, run.out.find("\nasked"));
    EXPECT_FALSE(Has(once, "PMMessageDialog")) << run.out;
    EXPECT_EQ(CountOf(asked, warning), 1u) << run.out;
    // Once by itself, once after "Yes": the question held the second back.
    EXPECT_EQ(c.done(session, run), 2u) << run.out;
  }
}

// A matched card that could not fill every field of its form is not
// submitted by itself: a list that no longer offers the stored choice stops
// the automatic submit with a notice; the same card with a choice the list
// offers is submitted.
TEST_P(BrowseSessionTest, AutomaticSubmitWaitsForACompletelyFilledForm) {
  const std::string incomplete = "There are not all fields in the form properly filled!";
  struct Case {
    const char* choice;
    bool submitted;
  } cases[] = {{"Large", true}, {"Huge", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    TBrowseSessionFixture session(GetParam());
    // Packed settings: automatic fill and submit on.
    session.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"91"}})");
    const std::string page = TBrowseSessionFixture::Page("choices.html");
    session.StoreCard(page, TBrowseSessionFixture::Page("welcome.html"),
                      {{"size", c.choice, "", "select"}, {"pick", "Pick", "submit"}});
    session.StartManager();
    RunResult run = session.Browse("go " + page + "\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Has(run.out, "\"Welcome\""), c.submitted) << run.out;
    EXPECT_EQ(Has(run.out, incomplete), !c.submitted) << run.out;
  }
}

TEST_P(BrowseSessionTest, AFormSubmittedByTheUserIsStoredThroughTheDialog) {
  session_.StartManager();
  std::string page = TBrowseSessionFixture::Page("register.html");
  RunResult run = session_.Browse("go " + page +
                                  "\ntype 1/first_name Grace\ntype 1/email grace@example.org\n"
                                  "submit 1\nanswer type FormSetNameEdit \"Grace\"\n"
                                  "answer click Button1\ngo " +
                                  page + "\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "dialog PMStoreDialog closed")) << run.out;
  EXPECT_TRUE(Has(run.out, R"(name="first_name" value="Grace")")) << run.out;
}

// "Save forms" stores all of a page's forms as one card, under the name
// given in the store dialog; a card of that name is replaced. A page of
// several forms then asks whether to pick the form to submit in the
// manager, and "Yes" opens the manager at the new card.
TEST_P(BrowseSessionTest, SaveFormsStoresThePageAsOneCard) {
  const std::string kSave = "action \"Save forms\"\n";
  const std::string kSeveral = "There are more than one form on the page.";
  // A page's only form is its active one; of several forms none is.
  const std::string kActive = R"("active": true)";
  struct Case {
    const char* name;
    const char* page;
    std::string steps;  // after the page has loaded
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
    std::vector<std::string> cards;      // stored under the page's key afterwards
    std::vector<std::string> cardHolds;  // the first of them
    std::vector<std::string> cardLacks;
    std::vector<std::string> opened;  // in the address the manager was opened at
    bool storedBefore = false;        // "Stored" holds first_name "Ada" already
    bool defaultForAll = true;        // the stored card is every profile's default
  } cases[] = {
      {"a page without forms",
       "welcome.html",
       kSave + "show\n",
       {"There are not forms on the page!"},
       {"PMStoreDialog", kSeveral},
       {},
       {},
       {},
       {}},
      {"two forms, the manager asked to open",
       "two-forms.html",
       "type name=email ada@example.org\ntype name=query pelmora\n" + kSave +
           "answer type FormSetNameEdit \"Both\"\nanswer click Button1\nanswer Yes\n",
       {"dialog PMStoreDialog closed: OK", kSeveral, "message answered Yes"},
       {},
       {"Both"},
       {"ada@example.org", "pelmora"},
       {kActive},
       {"/record?", "name=Both"}},
      {"two forms, no form picked",
       "two-forms.html",
       "type name=email ada@example.org\n" + kSave +
           "answer type FormSetNameEdit \"Both\"\nanswer click Button1\nanswer No\n",
       {kSeveral, "message answered No"},
       {},
       {"Both"},
       {"ada@example.org"},
       {kActive},
       {}},
      {"the name of a stored card",
       "register.html",
       "type name=first_name Grace\n" + kSave +
           "answer type FormSetNameEdit \"Stored\"\nanswer click Button1\n",
       {"dialog PMStoreDialog closed: OK"},
       {kSeveral, "not saved"},
       {"Stored"},
       {"Grace", kActive},
       {"Ada"},
       {},
       true},
      // The card that takes the name is a new one: the old one's default goes with it.
      {"the name of a stored card, made no default",
       "register.html",
       "type name=first_name Grace\n" + kSave +
           "answer type FormSetNameEdit \"Stored\"\nanswer click NoneRadioButton\n"
           "answer click Button1\n",
       {"dialog PMStoreDialog closed: OK"},
       {"not saved"},
       {"Stored"},
       {"Grace", kActive},
       {"Ada"},
       {},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBrowseSessionFixture session(GetParam());
    const std::string page = TBrowseSessionFixture::Page(c.page);
    if (c.storedBefore)
      session.StoreCard(page, TBrowseSessionFixture::Page("welcome.html"), {{"first_name", "Ada"}});
    session.StartManager();
    RunResult run = session.Browse("go " + page + "\n" + c.steps);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const std::string& text : c.shown) EXPECT_TRUE(Has(run.out, text)) << text << run.out;
    for (const std::string& text : c.notShown) EXPECT_FALSE(Has(run.out, text)) << text << run.out;
    ASSERT_EQ(session.StoredCardNames(page), c.cards);
    if (!c.cards.empty()) {
      const std::string card = session.StoredCard(page, c.cards.front());
      for (const std::string& text : c.cardHolds) EXPECT_TRUE(Has(card, text)) << text << card;
      for (const std::string& text : c.cardLacks) EXPECT_FALSE(Has(card, text)) << text << card;
      EXPECT_EQ(Has(session.ExportedVault(), R"("defaults":["*"])"), c.defaultForAll);
    }
    const std::vector<std::string> opened = session.OpenedManager();
    ASSERT_EQ(opened.size(), c.opened.empty() ? 0u : 1u);
    for (const std::string& part : c.opened) EXPECT_TRUE(Has(opened[0], part)) << opened[0];
  }
}

// Saving under the name of a stored card that does not come through (the
// manager went, or the vault locked and the login was declined) leaves the
// stored card as it was, and the user is told when it was not saved.
TEST_P(BrowseSessionTest, AFailedSaveKeepsTheStoredCardOfThatName) {
  struct Case {
    const char* name;
    std::function<void(TBrowseSessionFixture&)> interrupt;
    const char* answers;  // after the store dialog's OK
    const char* told;
  } cases[] = {
      {"the manager went", [](TBrowseSessionFixture& session) { session.StopManager(); }, "show\n",
       "The record was not saved."},
      {"the vault locked, the login declined",
       [](TBrowseSessionFixture& session) {
         RunResult lock = session.ManagerCommand("lock");
         ASSERT_EQ(lock.exitCode, 0) << lock.err;
       },
       "answer click CancelButton\nanswer click Button2\n", "dialog PMStoreDialog closed: Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBrowseSessionFixture session(GetParam());
    const std::string page = TBrowseSessionFixture::Page("register.html");
    session.StoreCard(page, TBrowseSessionFixture::Page("welcome.html"), {{"first_name", "Ada"}});
    session.StartManager();
    auto live = session.BrowseLive("2");
    live->Send("go " + page +
               "\ntype name=first_name Grace\naction \"Save forms\"\n"
               "answer type FormSetNameEdit \"Stored\"\n");
    ASSERT_TRUE(live->WaitFor("dialog PMStoreDialog waits"));
    c.interrupt(session);
    live->Send("sleep 300\nanswer click Button1\n" + std::string(c.answers) + "say done\n");
    ASSERT_TRUE(live->WaitFor("done"));
    RunResult run = live->Finish();
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(Has(run.out, c.told)) << run.out;
    ASSERT_EQ(session.StoredCardNames(page), std::vector<std::string>{"Stored"});
    const std::string card = session.StoredCard(page, "Stored");
    EXPECT_TRUE(Has(card, "Ada")) << card;
    EXPECT_FALSE(Has(card, "Grace")) << card;
  }
}

// The page's script adds a form and leaves in the same breath: the helper
// finds the page's forms changed and keeps the window on the page; the next
// time the forms are the same and the page goes.
TEST_P(BrowseSessionTest, APageThatAddsAFormAsItLeavesStaysUntilItsFormsHoldStill) {
  if (GetParam() == "native") GTEST_SKIP() << "the embedded browser runs no page script";
  session_.StartManager();
  RunResult run = session_.Browse("go " + TBrowseSessionFixture::Page("late-form.html") +
                                  "\nclick #leave\nsleep 300\nwindows\nshow\nsay again\n"
                                  "click #leave\nsleep 300\nwindows\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::string first = run.out.substr(0, run.out.find("\nagain"));
  std::string second = run.out.substr(first.size());
  EXPECT_TRUE(Has(first, "late-form.html \"Late form\"\n> show")) << run.out;
  EXPECT_TRUE(Has(first, R"(input/text name="late")")) << run.out;
  EXPECT_FALSE(Has(first, "\"Welcome\"")) << run.out;
  EXPECT_TRUE(Has(second, "welcome.html \"Welcome\"")) << run.out;
}

// "Fill" from the chooser on a page whose list leaves the page when it
// changes: the fill stops as the page goes and, with the automatic fill off,
// goes on by itself on the next page (only there, as nothing else fills it),
// without submitting.
TEST_P(BrowseSessionTest, AFillALeavingListInterruptsGoesOnOnTheNextPage) {
  if (GetParam() == "native") GTEST_SKIP() << "the embedded browser runs no page script";
  // Packed settings: the defaults with the automatic fill off.
  session_.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"88"}})");
  const std::string page = TBrowseSessionFixture::Page("size-leaves.html");
  session_.StoreCard(page, TBrowseSessionFixture::Page("welcome.html"),
                     {{"size", "Large", "", "select"}, {"pick", "Pick", "submit"}});
  session_.StartManager();
  RunResult run =
      session_.Browse("go " + page +
                      "\naction \"Fill form\"\nanswer choose FormSetListBox \"Stored\"\n"
                      "answer click BitBtn2\nsleep 300\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::string next = run.out.substr(run.out.rfind("> show"));
  EXPECT_TRUE(Has(next, "choices.html \"Choices\"")) << run.out;
  EXPECT_TRUE(Has(next, R"(select name="size" value="l")")) << run.out;
  EXPECT_FALSE(Has(run.out, "\"Welcome\"")) << run.out;
}

TEST_P(BrowseSessionTest, EveryFrameIsFilledFromStoredFields) {
  // The page key is the top page's: what a frame holds is stored under it.
  session_.StoreCard(TBrowseSessionFixture::Page("frames.html"),
                     TBrowseSessionFixture::Page("welcome.html"),
                     {{"user", "ada"}, {"first_name", "Ada"}});
  session_.StartManager();
  RunResult run = session_.Browse("go " + TBrowseSessionFixture::Page("frames.html") + "\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, R"(name="user" value="ada")")) << run.out;
  EXPECT_TRUE(Has(run.out, R"(name="first_name" value="Ada")")) << run.out;
}

// A frame that loads a form after its page has loaded gets the automatic
// fill of its own: the page's card reaches the frame's new form.
TEST_P(BrowseSessionTest, AFrameLoadedAfterItsPageIsFilledByItself) {
  const std::string page = TBrowseSessionFixture::Page("side-frame.html");
  session_.StoreCard(page, TBrowseSessionFixture::Page("welcome.html"), {{"first_name", "Ada"}});
  session_.StartManager();
  RunResult run =
      session_.Browse("go " + page + "\nshow\nsay loaded\nclick #side\nsleep 500\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::string loaded = run.out.substr(0, run.out.find("\nloaded"));
  EXPECT_FALSE(Has(loaded, "first_name")) << run.out;
  EXPECT_TRUE(Has(run.out.substr(loaded.size()), R"(name="first_name" value="Ada")")) << run.out;
}

// How a submitted form is stored, by the on-submit setting (packed settings
// with the automatic fill on: 89 asks in the store dialog, 153 stores
// silently under a name the manager gives) and by how the form was sent.
TEST_P(BrowseSessionTest, SubmittedFormsAreStoredAsTheSettingSays) {
  struct Case {
    const char* settings;
    const char* page;
    const char* steps;
    const char* expected;
    bool storeDialog;  // whether the store dialog was shown
    bool nativeOnly = false;
    bool stored = true;
  } cases[] = {
      {"89", "register.html", "type 1/first_name Grace\nsubmit 1\nanswer click Button1\n",
       "dialog PMStoreDialog closed", true},
      {"153", "register.html", "type 1/first_name Grace\nsubmit 1\n", "submitting form 1", false},
      // A form posted to a file: address carries its body only on the
      // embedded browser: a real browser sends it as a plain navigation.
      // A post the page's script makes counts after a press of the user's
      // on the page, never by itself.
      {"89", "scripted-post.html",
       "click 1/code\ntype 1/code 42\nsubmit 1\nanswer Yes\nanswer click Button1\n",
       "message answered", true, true},
      {"89", "scripted-post.html", "type 1/code 42\nsubmit 1\n", "submitting form 1", false, true,
       false},
  };
  for (const Case& c : cases) {
    if (c.nativeOnly && GetParam() != "native") continue;
    TBrowseSessionFixture session(GetParam());
    session.Import(
        std::string(R"({"format":"pelmora-vault","version":1,"settings":{"settings":")") +
        c.settings + R"("}})");
    session.StartManager();
    std::string page = TBrowseSessionFixture::Page(c.page);
    RunResult run = session.Browse("go " + page + "\n" + c.steps + "go " + page + "\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << c.page << run.out << run.err;
    EXPECT_TRUE(Has(run.out, c.expected)) << c.page << run.out;
    EXPECT_EQ(Has(run.out, "PMStoreDialog"), c.storeDialog) << c.page << run.out;
    EXPECT_EQ(Has(run.out, R"(value="Grace")") || Has(run.out, R"(value="42")"), c.stored)
        << run.out;
    // Neither the user nor the helper named the card: the manager did, after the page's host
    // (none for a file).
    EXPECT_EQ(session.StoredCardNames(page),
              c.stored ? std::vector<std::string>{"Record"} : std::vector<std::string>{})
        << c.page;
  }
}

TEST_P(BrowseSessionTest, ABoundFieldIsFilledOnTheNextVisitAndUnmarkedAtTheFirstChange) {
  // Packed settings 121: the defaults and "auto bind", which marks fields filled from a binding.
  session_.Import(R"({"format":"pelmora-vault","version":1,"settings":{"settings":"121"},
    "fields":[{"name":"Nickname","group":"Personal"}],
    "profiles":[{"name":"Home","active":true,"values":{"Nickname":["countess"]}}]})");
  session_.StartManager();
  std::string page = TBrowseSessionFixture::Page("register.html");
  RunResult run = session_.Browse("go " + page +
                                  "\nshow\nfocus name=nick\naction \"Bind field\"\n"
                                  "answer choose TextListBox \"Nickname\"\nanswer click OKButton\n"
                                  "go " +
                                  page + "\nshow\ntype name=nick other\nshow\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, R"(name="nick" value="")")) << "not bound yet\n" << run.out;
  EXPECT_TRUE(Has(run.out, R"(name="nick" value="countess" profileField="Nickname")")) << run.out;
  EXPECT_TRUE(Has(run.out, "name=\"nick\" value=\"other\"\n")) << run.out;
}

// A manager that takes calls and never answers: the window waits once, says
// so once, and works again as soon as the manager goes on.
TEST_P(BrowseSessionTest, AStoppedManagerDoesNotStopTheSession) {
  session_.StoreCard(
      TBrowseSessionFixture::Page("login.html"), TBrowseSessionFixture::Page("welcome.html"),
      {{"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}});
  session_.StartManager();
  std::string page = TBrowseSessionFixture::Page("login.html");
  ASSERT_EQ(::kill(session_.ManagerPid(), SIGSTOP), 0);
  auto live = session_.BrowseLive("0.5");
  live->Send("go " + page + "\nshow\ngo " + page + "\nsay still here\n");
  bool wentOn = live->WaitFor("still here");
  ::kill(session_.ManagerPid(), SIGCONT);
  ASSERT_TRUE(wentOn);
  live->Send("say manager again\ngo " + page + "\nshow\n");
  RunResult run = live->Finish();
  EXPECT_EQ(run.exitCode, 0) << run.out;
  std::string stopped = run.out.substr(0, run.out.find("manager again"));
  EXPECT_EQ(CountOf(stopped, "The Pelmora manager does not answer."), 1u) << run.out;
  EXPECT_FALSE(Has(stopped, R"(value="ada")")) << run.out;
  EXPECT_TRUE(Has(run.out.substr(stopped.size()), R"(name="user" value="ada")")) << run.out;
}

PELMORA_SESSIONS_ON_EVERY_ENGINE(BrowseSessionTest);

}  // namespace
}  // namespace pelmora::test
