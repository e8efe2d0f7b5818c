/*
 * Tests form controls with and without a presenter. User acts such as Click work only once the
 * form is visible. Changing a checked state runs OnClick while repeating it does not, and a combo
 * choice made by code raises no change event. Names are unique across a form's whole tree, sorted
 * lists ignore case, password text is handed out and wiped, and minimum sizes clamp bounds. A
 * scripted presenter installed with TScopedPresenter records shows, menus and message boxes so
 * their order can be checked.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/forms/Forms.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora::forms {
namespace {

TEST(Controls, CheckedStateChangesRunTheClickRuleButRepeatsDoNot) {
  TForm form("Form");
  auto& box = form.Add<TCheckBox>("Box");
  int clicks = 0;
  box.OnClick = [&](TComponent&) { ++clicks; };
  box.SetChecked(true);
  box.SetChecked(true);
  box.Click();
  // The single click came from the first SetChecked; the repeat changed nothing, and Click on the
  // hidden form was refused.
  EXPECT_EQ(clicks, 1) << "a hidden form's controls take no user acts";
  form.SetVisible(true);  // no presenter: the form only becomes visible
  // Now that the form is visible, Click toggles the box back to unchecked and runs OnClick a
  // second time.
  EXPECT_TRUE(box.Click());
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 2);
}

TEST(Controls, RadioButtonsExcludeEachOtherOnlyWithinTheirParent) {
  TForm form("Form");
  auto& a = form.Add<TRadioButton>("A");
  auto& b = form.Add<TRadioButton>("B");
  auto& group = form.Add<TGroupBox>("Group");
  auto& c = group.Add<TRadioButton>("C");
  std::string trace;
  for (TRadioButton* radio : {&a, &b, &c})
    radio->OnClick = [&trace](TComponent& sender) { trace += sender.Name(); };
  a.SetChecked(true);
  c.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(c.Checked());
  // C lives in the group box, so checking B clears A but not C. Only the button being checked adds
  // to the trace, giving A, C, B.
  EXPECT_EQ(trace, "ACB");
}

TEST(Controls, NamesAreUniqueWithinAForm) {
  TForm form("Form");
  auto& panel = form.Add<TPanel>("Panel");
  panel.Add<TButton>("OK");
  // OK already exists under the panel, and uniqueness spans the whole form rather than one parent.
  EXPECT_THROW(form.Add<TEdit>("OK"), EFormsError);
  // A non-visual component clashes with a control's name too.
  EXPECT_THROW(form.AddComponent<TTimer>("Panel"), EFormsError);
  EXPECT_EQ(form.Find<TButton>("OK")->Parent(), &panel);
  // Find matches both name and type, so the button named OK is not found as an edit.
  EXPECT_EQ(form.Find<TEdit>("OK"), nullptr);
}

TEST(Controls, SortedListsOrderAlphabeticallyIgnoringCase) {
  TForm form("Form");
  auto& list = form.Add<TListBox>("List");
  for (const char16_t* text : {u"pear", u"Apple", u"banana"}) list.AddItem(text);
  list.SetItemIndex(1);
  list.SetSorted(true);
  list.AddItem(u"Cherry");
  std::u16string order;
  for (const TListItem& item : list.Items()) order += item.Text + u",";
  EXPECT_EQ(order, u"Apple,banana,Cherry,pear,");
  // IndexOf ignores case as sorting does; Cherry sits at 2, after Apple and banana.
  EXPECT_EQ(list.Items().IndexOf(u"CHERRY"), 2);
  EXPECT_EQ(list.Items().IndexOf(u"fig"), -1);
  // An index past the four items leaves no item selected.
  list.SetItemIndex(7);
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(Controls, DropDownListTextIsTheChosenItem) {
  TForm form("Form");
  form.SetVisible(true);
  auto& combo = form.Add<TComboBox>("Combo");
  combo.SetStyle(TComboBoxStyle::csDropDownList);
  combo.AddItem(u"All fields");
  combo.AddItem(u"Home");
  int changes = 0;
  combo.OnChange = [&](TComponent&) { ++changes; };
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.Text(), u"Home");
  EXPECT_EQ(changes, 0) << "a choice made by code raises no event";
  // In drop-down-list style the text must name an item; matching ignores case and selects index 0.
  combo.SetText(u"all FIELDS");
  EXPECT_EQ(combo.ItemIndex(), 0);
  // Choose acts as the user would, so it raises OnChange.
  EXPECT_TRUE(combo.Choose(1));
  EXPECT_EQ(changes, 1);
}

TEST(Controls, PasswordEditHandsItsTextOverAndKeepsNone) {
  TForm form("Form");
  auto& edit = form.Add<TEdit>("Password");
  edit.SetPasswordChar(u'*');
  edit.SetText(u"s3cret");
  // The display shows one password character per character of text, while the real text stays
  // held.
  EXPECT_EQ(edit.DisplayText(), u"******");
  // TakeText moves the text out and leaves the edit empty; a moved-from TSecretText is empty as
  // well.
  TSecretText taken = edit.TakeText();
  EXPECT_EQ(taken.View(), u"s3cret");
  EXPECT_TRUE(edit.Text().empty());
  TSecretText moved = std::move(taken);
  EXPECT_TRUE(taken.Empty());
  EXPECT_EQ(moved.View(), u"s3cret");
}

TEST(Controls, WipeTextZeroesTheWholeBuffer) {
  // Forty characters shrunk to three leave the capacity above the size, so the check can see
  // whether slots past the size are zeroed too.
  std::u16string text(40, u'x');
  text.resize(3);
  const char16_t* buffer = text.data();
  std::size_t capacity = text.capacity();
  WipeText(text);
  EXPECT_TRUE(text.empty());
  for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

TEST(Controls, MinimumSizeHoldsAgainstSmallerBounds) {
  TForm form("Form");
  int resizes = 0;
  form.OnResize = [&](TComponent&) { ++resizes; };
  form.SetBounds({0, 0, 330, 278});
  form.SetMinSize(330, 190);
  form.SetBounds({10, 10, 200, 100});
  // Width 200 and height 100 are raised to the minimum of 330 by 190, while the position 10,10 is
  // kept.
  EXPECT_EQ(form.Bounds(), (TRect{10, 10, 330, 190}));
  // One resize comes from each SetBounds; SetMinSize adds none, since 330 by 278 already meets 330
  // by 190.
  EXPECT_EQ(resizes, 2);
}

TEST(Controls, MenuCaptionsMatchWithoutAccelerators) {
  // A doubled ampersand stands for a literal one; a single one marks the accelerator and is
  // dropped.
  EXPECT_EQ(StripAccelerators(u"Fill && submit"), u"Fill & submit");
  EXPECT_EQ(StripAccelerators(u"&Delete"), u"Delete");
  TForm form("Form");
  auto& menu = form.AddComponent<TPopupMenu>("Menu");
  int picked = 0;
  menu.Add(u"&Delete", [&](TComponent& sender) {
    EXPECT_EQ(&sender, &menu);
    ++picked;
  });
  menu.Add(u"-");
  // IndexOf compares the caption with its accelerator removed.
  EXPECT_EQ(menu.IndexOf(u"Delete"), 0);
  EXPECT_FALSE(menu.Pick(1)) << "a separator cannot be picked";
  EXPECT_TRUE(menu.Pick(0));
  EXPECT_EQ(picked, 1);
}

TEST(Controls, ContextPopupOpensTheControlsMenuUnlessTheHandlerTookIt) {
  scripted::TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TForm form("Form");
  auto& list = form.Add<TListBox>("List");
  auto& menu = form.AddComponent<TPopupMenu>("Menu");
  menu.Add(u"Delete");
  list.SetPopupMenu(&menu);
  form.Show();
  // With no OnContextPopup handler, the list opens its popup menu in the presenter.
  EXPECT_TRUE(list.ContextPopup({4, 5}));
  EXPECT_EQ(presenter.OpenMenu(), &menu);
  // The scripted pick closes the open menu, so the nullptr check below shows that the handled
  // popup opened none.
  presenter.Play("pick Delete");
  list.OnContextPopup = [](TComponent&, TPoint, bool& handled) { handled = true; };
  list.ContextPopup({4, 5});
  EXPECT_EQ(presenter.OpenMenu(), nullptr);
}

TEST(Controls, ErrorsInHandlersAreShownAndTheFormGoesOn) {
  scripted::TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TForm form("Form");
  auto& button = form.Add<TButton>("Go");
  button.OnClick = [](TComponent&) { throw std::runtime_error("Manager is gone"); };
  form.Show();
  // The handler throws, yet Click still reports true, and the error is shown in a message box.
  EXPECT_TRUE(button.Click());
  button.OnClick = [](TComponent&) { throw std::runtime_error("Done."); };
  button.Click();
  // A message without a closing full stop gets one, while one already ending in a stop is left as
  // it is.
  EXPECT_EQ(presenter.LogText(),
            "show Form\n"
            "message error \"Manager is gone.\" -> OK\n"
            "message error \"Done.\" -> OK\n");
}

}  // namespace
}  // namespace pelmora::forms
