// Finding a recorded click's element again on a page that changed: links by
// address and text, buttons by value and name, and what each kind of
// near-miss answers.
#include <gtest/gtest.h>

#include "bho/RecordedElement.h"
#include "support/PageFixture.h"

namespace pelmora::test {
namespace {

using bho::TMatchResult;

// One recorded step and the answer expected for it. For a link, name is the link's text and value
// is its address; for a button, they are its name and value attributes.
struct Case {
  const char* what;
  const char* html;
  const char16_t* tag;
  const char16_t* type;
  const char16_t* name;
  const char16_t* value;
  TMatchResult result;
  const char16_t* elementId;  // null: no element
};

TEST(RecordedElement, TheMatchRulesOfLinksAndButtons) {
  const Case cases[] = {
      {"link with its address and text", R"(<a id="x" href="/b">B</a><a id="y" href="/b">Bee</a>)",
       u"a", u"", u"bee", u"http://site.test/b", bho::mrFound, u"y"},
      {"www. and letter case do not count", R"(<a id="x" href="http://www.SITE.test/b">Bee</a>)",
       u"a", u"", u"BEE", u"http://site.test/b", bho::mrFound, u"x"},
      {"link text changed", R"(<a id="x" href="/b">New</a><a id="y" href="/b">Newer</a>)", u"a",
       u"", u"Bee", u"http://site.test/b", bho::mrNameChanged, u"x"},
      {"link moved, its text once", R"(<a id="x" href="/c">Bee</a>)", u"a", u"", u"Bee",
       u"http://site.test/b", bho::mrFound, u"x"},
      {"link moved, its text twice", R"(<a href="/c">Bee</a><a href="/d">Bee</a>)", u"a", u"",
       u"Bee", u"http://site.test/b", bho::mrAmbiguous, nullptr},
      {"address and text on different links", R"(<a href="/b">New</a><a href="/c">Bee</a>)", u"a",
       u"", u"Bee", u"http://site.test/b", bho::mrNotFound, nullptr},
      {"no such link", R"(<a href="/c">Sea</a>)", u"a", u"", u"Bee", u"http://site.test/b",
       bho::mrNotFound, nullptr},
      {"button with value and name",
       R"(<button id="x" type="button" name="n" value="Old">1</button>
          <button id="y" type="button" name="go" value="Go">2</button>)",
       u"button", u"button", u"GO", u"go", bho::mrFound, u"y"},
      {"button renamed", R"(<button id="x" type="button" name="other" value="Go">1</button>)",
       u"button", u"button", u"go", u"Go", bho::mrNameChanged, u"x"},
      {"button value changed, its name once",
       R"(<button id="x" type="button" name="go" value="Start">1</button>)", u"button", u"button",
       u"go", u"Go", bho::mrFound, u"x"},
      {"button value changed, its name twice",
       R"(<button name="go" value="A">1</button><button name="go" value="B">2</button>)", u"button",
       u"button", u"go", u"Go", bho::mrAmbiguous, nullptr},
      {"value and name on different buttons",
       R"(<button name="x" value="Go">1</button><button name="go" value="B">2</button>)", u"button",
       u"button", u"go", u"Go", bho::mrNotFound, nullptr},
      {"input button", R"(<input id="x" type="button" name="go" value="Go">)", u"input", u"Button",
       u"go", u"Go", bho::mrFound, u"x"},
      {"a button step finds no input button", R"(<input type="button" name="go" value="Go">)",
       u"button", u"button", u"go", u"Go", bho::mrNotFound, nullptr},
      {"other tags are never searched", R"(<input type="text" name="go" value="Go">)", u"input",
       u"text", u"go", u"Go", bho::mrNotFound, nullptr},
  };
  for (const Case& c : cases) {
    testing::TPageFixture page;
    auto document = page.LoadHtml(c.html, "http://site.test/a.html");
    bho::TRecordedMatch match =
        bho::FindRecordedElement(page.browser, c.tag, c.type, c.name, c.value);
    EXPECT_EQ(match.Result, c.result) << c.what;
    if (c.elementId) {
      // The found element must be the very object with the expected id, compared by identity
      // rather than by markup.
      EXPECT_TRUE(match.Element && com::SameObject(match.Element, testing::TPageFixture::ById(
                                                                      document, c.elementId)))
          << c.what;
    } else {
      // Every case without an element id, here mrAmbiguous and mrNotFound, must come with no
      // element.
      EXPECT_FALSE(match.Element) << c.what;
    }
  }
}

}  // namespace
}  // namespace pelmora::test
