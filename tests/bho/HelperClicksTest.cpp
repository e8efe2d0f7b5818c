// The helper object on the embedded browser with a real manager: clicks
// recorded into a navigation record, the record replayed page by page (the
// changed link confirmed, the vanished one reported), and a clicked mailto
// link stored as a mail card and handed to the mail client.
#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "bho/BHOUnit.h"
#include "common/ManagerLookup.h"
#include "dialogs/PMDialogUnit.h"
#include "dialogs/PMMessageDialogUnit.h"
#include "engines/native/Element.h"
#include "platform/dom/EventHandler.h"
#include "platform/win/MailHandoff.h"
#include "presenters/scripted/ScriptedPresenter.h"
#include "support/PageFixture.h"

namespace pelmora::test {
namespace {

using com::ComPtr;

constexpr char kSite[] = "http://site.test/";
// Packed settings: automatic fill, asking before a changed element is
// clicked, filling new forms, and the store dialog for what the user sends.
constexpr char kSettings[] = "85";

std::string Url(const std::string& page) { return kSite + page; }

class HelperClicksTest : public ::testing::Test {
 protected:
  HelperClicksTest() {
    InstallManagerLookup(manager.socketPath());
    win::SetMailHandoff(&mail);
    page.AddPage(Url("a.html"), R"(<a id="next" href="b.html">Next page</a>)");
    page.AddPage(Url("b.html"), R"(<a id="on" href="c.html">Onwards</a>
      <button id="go" type="button" name="go" value="Go">Go</button>
      <form action="c.html"><button id="send" name="send" value="Send">Send</button></form>)");
    page.AddPage(Url("c.html"), R"(<p>The end.</p>
      <a id="mail" href="mailto:support@site.test?subject=Hi">Write to us</a>
      <a id="risky" href="mailto:-oProxyCommand=x">Write to the other one</a>)");
    manager.Run({"setting", "set", "settings", kSettings});
    manager.StartDaemon(/*unlocked=*/true);
    helper->SetSite(page.browser.get());
  }
  ~HelperClicksTest() override {
    helper->SetSite(nullptr);
    helper.reset();
    win::SetMailHandoff(nullptr);
    RemoveManagerLookup();
  }

  TPelmoraAgent& Agent() { return helper->Agent(); }
  void Load(const std::string& name) { page.Load(Url(name)); }
  std::string Location() { return com::ToUtf8(page.browser->LocationURL()); }
  ComPtr<dom::IHTMLElement> Element(const std::u16string& id) {
    return testing::TPageFixture::ById(page.Document(), id);
  }
  void Click(const std::u16string& id) {
    Element(id)->Click();
    page.RunUntilIdle();
  }
  // A user's click: pressed, released, clicked.
  void Press(const std::u16string& id) {
    auto* element = static_cast<native::TElement*>(Element(id).get());
    element->FireEvent(u"mousedown", true);
    element->FireEvent(u"mouseup", true);
    Click(id);
  }
  // The second page, whose script button navigates by itself as its
  // page's script would.
  void LoadScriptButtonPage() {
    Load("b.html");
    Element(u"go")->SetEventHandler(u"onclick", com::Variant(dom::MakeEventHandler([this] {
                                      page.browser->Navigate(com::ToWide(Url("c.html")));
                                      return true;
                                    })));
  }
  template <class Form>
  Form* Shown() {
    for (forms::TForm* form : presenter.Shown())
      if (auto* typed = dynamic_cast<Form*>(form)) return typed;
    return nullptr;
  }
  // Stops the recording and names the record in the store dialog.
  void StopRecording(const std::string& name) {
    presenter.Queue("type FormSetNameEdit \"" + name + "\"\nclick Button1");
    Agent().SetRecording(com::WordBool::from(false));
  }
  // Chooses a record of the page in the fill chooser: "Fill && submit".
  void Choose(const std::string& name) {
    Agent().SetFillDialogVisible(true);
    presenter.Play("choose FormSetListBox \"" + name + "\"\nclick BitBtn3");
    page.RunUntilIdle();
  }
  std::u16string Notice() {
    auto* notice = Shown<TPMMessageDialog>();
    return notice ? notice->Memo1.Text() : u"";
  }

  testing::TPageFixture page;
  scripted::TScriptedPresenter presenter;
  forms::TScopedPresenter presenterScope{presenter};
  testing::TManagerFixture manager;
  win::TCapturedMail mail;
  ComPtr<TZrBrowserHelperObject> helper = com::MakeObject<TZrBrowserHelperObject>();
};

TEST_F(HelperClicksTest, ClicksOnLinksAndScriptButtonsAreRecordedButNotSubmitButtons) {
  LoadScriptButtonPage();
  Agent().SetRecording(com::WordBool::from(true));
  Press(u"send");  // a plain submit button: stored as a form card, never recorded
  LoadScriptButtonPage();
  Click(u"go");  // clicked without a press: no user's click
  LoadScriptButtonPage();
  Press(u"go");
  Load("a.html");
  Press(u"next");
  const std::vector<TRecordStep> expected = {
      {u"http://site.test/b.html", u"button", u"button", u"go", u"Go"},
      {u"http://site.test/a.html", u"a", u"", u"Next page", u"http://site.test/b.html"},
  };
  EXPECT_EQ(Agent().Recorder().Steps(), expected);
}

TEST_F(HelperClicksTest, AThreePageRecordReplaysAndAsksBeforeClickingALinkWhoseTextChanged) {
  Load("a.html");
  Agent().SetRecording(com::WordBool::from(true));
  Click(u"next");
  Click(u"on");
  StopRecording("Tour");
  ASSERT_EQ(Location(), Url("c.html"));

  // The second page's link keeps its address under a new text.
  page.AddPage(Url("b.html"), R"(<a id="on" href="c.html">Continue</a>)");
  Load("a.html");
  Choose("Tour");
  EXPECT_EQ(Location(), Url("b.html"));
  EXPECT_EQ(Notice(), u"Element: Onwards[http://site.test/c.html] has another Name.\r\nClick it?");
  EXPECT_EQ(helper->PendingNotice(), nkConfirmClick);
  EXPECT_EQ(Agent().Recorder().Mode(), TRecorderMode::Play);  // the step waits for the answer

  presenter.Play("click YesButton");
  page.RunUntilIdle();
  EXPECT_EQ(Location(), Url("c.html"));
  EXPECT_EQ(Agent().Recorder().Mode(), TRecorderMode::Stop);
}

TEST_F(HelperClicksTest, ALinkGoneFromItsPageEndsTheReplayWithANotice) {
  Load("a.html");
  Agent().SetRecording(com::WordBool::from(true));
  Click(u"next");
  StopRecording("Away");
  page.AddPage(Url("a.html"), R"(<a id="next" href="elsewhere.html">Elsewhere</a>)");
  Load("a.html");
  Choose("Away");
  EXPECT_EQ(Location(), Url("a.html"));
  EXPECT_EQ(Notice(), u"Element: Next page[http://site.test/b.html] is not found on the page!");
  EXPECT_EQ(Agent().Recorder().Mode(), TRecorderMode::Stop);
}

TEST_F(HelperClicksTest, AClickedMailtoLinkIsStoredAsAMailCardAndSentToTheMailClient) {
  Load("c.html");
  presenter.Queue("type FormSetNameEdit \"Support\"\nclick Button1");
  Click(u"mail");
  Load("c.html");
  presenter.Queue("type FormSetNameEdit \"Other\"\nclick Button1");
  Click(u"risky");
  Load("a.html");  // the page's records are read when the page changes
  Load("c.html");
  ASSERT_EQ(Agent().MailNames().Count(), 2u);

  Choose("Support");
  const std::vector<win::TMailMessage> sent = {{u"support@site.test", u"", u""}};
  EXPECT_EQ(mail.Messages, sent);
  // An address that the mail tool would read as an option never reaches it.
  Load("c.html");
  Choose("Other");
  EXPECT_EQ(mail.Messages, sent);
}

}  // namespace
}  // namespace pelmora::test
