// Whether an element is visible to the user, on every engine: one page of
// fields hidden in every way a page hides them, each named by whether a
// person would see it.
#include <gtest/gtest.h>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using Visibility = TEngineTest;

constexpr const char* kPage = R"HTML(<!doctype html><html><head><style>
  .gone { display: none }
  #styled-hidden { visibility: hidden }
  .shown-again .gone { display: block }
  form .faded > input { opacity: 0 }
  @media print { #print-only-rule { display: none } }
  @media (max-width: 600px) { #narrow-only-rule { display: none } }
  [data-off] { position: absolute; left: -10000px }
  .sr-only { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0) }
  input.gone.not-really { display: inline-block !important }
  </style></head><body>
  <form id="f">
    <input id="plain" name="plain">
    <input id="typed-hidden" type="hidden" name="th">
    <input id="attr-hidden" hidden name="ah">
    <div hidden><input id="in-hidden-div" name="ihd"></div>
    <input id="inline-none" style="display:none" name="in">
    <div style="display: none"><input id="in-none-div" name="ind"></div>
    <input id="class-none" class="gone" name="cn">
    <input id="important-shown" class="gone not-really" name="is">
    <div class="shown-again"><input id="rule-overridden" class="gone" name="ro"></div>
    <input id="styled-hidden" name="sh">
    <div style="visibility:hidden"><input id="visible-in-hidden" style="visibility:visible" name="vih"></div>
    <div style="visibility:hidden"><input id="in-invisible-div" name="iid"></div>
    <input id="transparent" style="opacity:0" name="tr">
    <div class="faded"><input id="faded-by-rule" name="fr"></div>
    <input id="zero-size" style="width:0;height:0;padding:0;border:0" name="zs">
    <input id="off-left" style="position:absolute;left:-9999px" name="ol">
    <input id="off-top" style="position:absolute;top:-5000px" name="ot">
    <input id="off-by-rule" data-off name="obr">
    <input id="clipped" class="sr-only" name="cl">
    <input id="clip-path" style="clip-path: inset(50%)" name="cp">
    <div style="height:0;overflow:hidden"><input id="in-collapsed-box" name="icb"></div>
    <details><summary><input id="in-summary" name="is"></summary><input id="in-closed-details" name="icd"></details>
    <input id="print-only-rule" name="por">
    <input id="narrow-only-rule" name="nor">
    <input id="placed-on-page" style="position:absolute;left:20px;top:300px" name="pop">
    <select id="list"><option>a</option></select>
    <textarea id="area"></textarea>
    <template><input id="in-template" name="it"></template>
  </form></body></html>)HTML";

TEST_P(Visibility, TellsTheFieldsAPersonCanSeeFromThoseAPageHides) {
  auto document = page().LoadHtml(kPage);
  struct Case {
    const char16_t* id;
    bool visible;
  } cases[] = {
      {u"plain", true},
      {u"typed-hidden", false},
      {u"attr-hidden", false},
      {u"in-hidden-div", false},
      {u"inline-none", false},
      {u"in-none-div", false},
      {u"class-none", false},
      {u"important-shown", true},
      {u"rule-overridden", true},
      {u"styled-hidden", false},
      {u"visible-in-hidden", true},
      {u"in-invisible-div", false},
      {u"transparent", false},
      {u"faded-by-rule", false},
      {u"zero-size", false},
      {u"off-left", false},
      {u"off-top", false},
      {u"off-by-rule", false},
      {u"clipped", false},
      {u"clip-path", false},
      {u"in-collapsed-box", false},
      {u"in-summary", true},
      {u"in-closed-details", false},
      {u"print-only-rule", true},
      {u"narrow-only-rule", true},
      {u"placed-on-page", true},
      {u"list", true},
      {u"area", true},
  };
  for (const auto& c : cases) {
    auto element = TEnginePage::ById(document, c.id);
    ASSERT_TRUE(element) << com::ToUtf8(c.id);
    EXPECT_EQ(element->IsVisibleToUser(), c.visible) << com::ToUtf8(c.id);
  }
}

TEST_P(Visibility, FollowsChangesOfTheStyleAndAnswersForFramesAsShown) {
  page().AddPage("http://test.example/inner.html", "<input id='inner'>");
  auto document = page().LoadHtml(R"(<input id="x">
    <iframe id="shown" src="inner.html"></iframe>
    <iframe id="hidden" src="inner.html" style="display:none"></iframe>)");
  auto x = TEnginePage::ById(document, u"x");
  EXPECT_TRUE(x->IsVisibleToUser());
  x->SetAttribute(u"style", Variant(std::u16string(u"display:none")));
  EXPECT_FALSE(x->IsVisibleToUser());
  x->SetAttribute(u"style", Variant(std::u16string(u"")));
  EXPECT_TRUE(x->IsVisibleToUser());

  auto frames = document.query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(frames.size(), 2u);
  auto inner = [&](std::size_t index) {
    auto frameDocument =
        frames[index].query<dom::IWebBrowser2>()->Document().query<dom::IHTMLDocument2>();
    return TEnginePage::ById(frameDocument, u"inner");
  };
  EXPECT_TRUE(inner(0)->IsVisibleToUser());
  EXPECT_FALSE(inner(1)->IsVisibleToUser());
}

PELMORA_ON_EVERY_ENGINE(Visibility);

}  // namespace
}  // namespace pelmora::testing
