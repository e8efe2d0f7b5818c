// Whether an element is visible to the user, on every engine: one page of
// fields hidden in every way a page hides them, each named by whether a
// person would see it.
#include <gtest/gtest.h>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using Visibility = TEngineTest;

// Several fields hinge on rule precedence. important-shown has display:none from .gone, but
// inline-block !important overrides it. rule-overridden gets display:block from the more specific
// .shown-again .gone. print-only-rule and narrow-only-rule stay visible because neither media
// query applies to the screen view. placed-on-page at top 1200px is below the first screen but
// still on the page.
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
  .ghost { color: transparent; background: transparent }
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
    <input id="placed-on-page" style="position:absolute;left:20px;top:1200px" name="pop">
    <input id="filter-faded" style="filter: opacity(0)" name="ff">
    <div style="opacity:0.1"><input id="faint-twice" style="opacity:0.05" name="ft"></div>
    <input id="ghost-text" class="ghost" name="gt">
    <input id="ghost-text-on-white" style="color:transparent" name="gw">
    <input id="no-font" style="font-size:0;background:transparent;border:0" name="nf">
    <input id="clip-polygon" style="clip-path: polygon(0 0, 0 0, 100% 0)" name="cpo">
    <input id="clip-inset-sides" style="clip-path: inset(0 100% 0 0)" name="cis">
    <input id="speck" style="transform: scale(0.1)" name="sp">
    <input id="half-size" style="transform: scale(0.5)" name="hs">
    <select id="list"><option>a</option></select>
    <textarea id="area"></textarea>
    <template><input id="in-template" name="it"></template>
  </form></body></html>)HTML";

TEST_P(Visibility, TellsTheFieldsAPersonCanSeeFromThoseAPageHides) {
  auto document = page().LoadHtml(kPage);
  // Pairs an element id with the answer a person looking at the page would give.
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
      {u"filter-faded", false},
      {u"faint-twice", false},
      {u"ghost-text", false},
      {u"ghost-text-on-white", true},
      {u"no-font", false},
      {u"clip-polygon", false},
      {u"clip-inset-sides", false},
      {u"speck", false},
      {u"half-size", true},
      {u"list", true},
      {u"area", true},
  };
  // A null element stops the loop with the id in UTF-8, since a missing id would otherwise read as
  // a false answer. template content (in-template) has no case.
  for (const auto& c : cases) {
    auto element = TEnginePage::ById(document, c.id);
    ASSERT_TRUE(element) << com::ToUtf8(c.id);
    EXPECT_EQ(element->IsVisibleToUser(), c.visible) << com::ToUtf8(c.id);
  }
}

// A field another element lies over is not seen; one stacked above that
// element is.
TEST_P(Visibility, TellsAFieldCoveredByAnotherElement) {
  // The cover spans 10 to 310 across and 100 to 180 down. open (20 to 44 down) lies above it.
  // covered (110 to 134) lies inside it and is painted over, because the cover comes later in the
  // source. above (140 to 164) is inside too, but z-index 2 lifts it over the cover.
  auto document = page().LoadHtml(R"(<style>
    input { position: absolute; left: 20px; width: 200px; height: 24px }
    .cover { position: absolute; left: 10px; top: 100px; width: 300px; height: 80px; background: white }
    </style>
    <input id="open" style="top:20px">
    <input id="covered" style="top:110px">
    <input id="above" style="top:140px;z-index:2">
    <div class="cover">Thank you</div>)");
  EXPECT_TRUE(TEnginePage::ById(document, u"open")->IsVisibleToUser());
  EXPECT_FALSE(TEnginePage::ById(document, u"covered")->IsVisibleToUser());
  EXPECT_TRUE(TEnginePage::ById(document, u"above")->IsVisibleToUser());
}

// Changes after a first answer that place an element over a field count: a
// class a placing rule tests, the field's own placement, a check box a
// placing rule tests, a style sheet's media. A new colour alone moves
// nothing.
TEST_P(Visibility, FollowsChangesThatPlaceAnElementOverAField) {
  // The cover starts unpositioned: only .cover.on, or a checked #toggle before it, places it over
  // the field at 110px. #late sits over 300 to 380 down, but its rule is in a print-only sheet.
  auto document = page().LoadHtml(R"(<style>
    input { position: absolute; left: 20px; width: 200px; height: 24px }
    .cover.on, #toggle:checked ~ .cover { position: absolute; left: 10px; top: 100px; width: 300px; height: 80px; background: white }
    </style>
    <style id="sheet" media="print">
      #late { position: absolute; left: 10px; top: 300px; width: 300px; height: 80px; background: white }
    </style>
    <input id="field" style="top:110px">
    <input id="toggle" type="checkbox" style="top:500px">
    <div id="cover" class="cover">Thank you</div>
    <div id="late">Later</div>)");
  auto field = TEnginePage::ById(document, u"field");
  auto cover = TEnginePage::ById(document, u"cover");
  // Changes go through attributes, so every step is a DOM mutation the engines can observe.
  auto set = [](const ComPtr<dom::IHTMLElement>& element, const char16_t* name, const char16_t* value) {
    element->SetAttribute(name, Variant(std::u16string(value)));
  };
  EXPECT_TRUE(field->IsVisibleToUser());
  set(cover, u"class", u"cover on");
  // Adding the on class positions the cover over the field.
  EXPECT_FALSE(field->IsVisibleToUser());
  set(field, u"style", u"top:110px; background-color: yellow");
  // Changing only the background colour keeps the field covered.
  EXPECT_FALSE(field->IsVisibleToUser());
  set(field, u"style", u"top:20px; background-color: yellow");
  // At 20px the field lies above the cover's 100px top.
  EXPECT_TRUE(field->IsVisibleToUser());
  set(field, u"style", u"top:110px");
  set(cover, u"class", u"cover");
  // The field is back at 110px, but without the on class the cover is unpositioned, so nothing
  // lies over it.
  EXPECT_TRUE(field->IsVisibleToUser());

  // The browser engines keep an element's answer until their page reports a
  // mutation, and setting a checked state forgets only checked states; the
  // embedded browser answers anew.
  if (!Scripted()) {
    auto toggle = TEnginePage::ById<dom::IHTMLInputElement>(document, u"toggle");
    toggle->SetChecked(true);
    // toggle comes before the cover in the source, so #toggle:checked ~ .cover applies and places
    // the cover over the field.
    EXPECT_FALSE(field->IsVisibleToUser());
    toggle->SetChecked(false);
    EXPECT_TRUE(field->IsVisibleToUser());
  }

  set(field, u"style", u"top:310px");
  // At 310px the field lies inside #late's box, but that rule belongs to the print sheet and is
  // not applied on screen.
  EXPECT_TRUE(field->IsVisibleToUser());
  set(TEnginePage::ById(document, u"sheet"), u"media", u"screen");
  // Switching the sheet's media to screen applies #late's placement, which now covers the field.
  EXPECT_FALSE(field->IsVisibleToUser());
}

TEST_P(Visibility, FollowsChangesOfTheStyleAndAnswersForFramesAsShown) {
  page().AddPage("http://test.example/inner.html", "<input id='inner'>");
  auto document = page().LoadHtml(R"(<input id="x">
    <iframe id="shown" src="inner.html"></iframe>
    <iframe id="hidden" src="inner.html" style="display:none"></iframe>)");
  auto x = TEnginePage::ById(document, u"x");
  EXPECT_TRUE(x->IsVisibleToUser());
  // Setting an empty style removes the inline display:none again, and the next check must see the
  // field as visible.
  x->SetAttribute(u"style", Variant(std::u16string(u"display:none")));
  EXPECT_FALSE(x->IsVisibleToUser());
  x->SetAttribute(u"style", Variant(std::u16string(u"")));
  EXPECT_TRUE(x->IsVisibleToUser());

  // The frames are listed in source order: the shown frame first, then the hidden one.
  auto frames = document.query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(frames.size(), 2u);
  auto inner = [&](std::size_t index) {
    auto frameDocument =
        frames[index].query<dom::IWebBrowser2>()->Document().query<dom::IHTMLDocument2>();
    return TEnginePage::ById(frameDocument, u"inner");
  };
  EXPECT_TRUE(inner(0)->IsVisibleToUser());
  // The inner input's own style is the same in both frames. It is hidden only because its frame
  // has display:none.
  EXPECT_FALSE(inner(1)->IsVisibleToUser());
}

PELMORA_ON_EVERY_ENGINE(Visibility);

}  // namespace
}  // namespace pelmora::testing
