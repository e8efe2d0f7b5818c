/*
 * Tests the form that binds a synonym to a profile field. Execute gets groups whose first entry is
 * the group caption and the rest its field captions, and answers the chosen field caption or an
 * empty string. The fixture checks a golden dump from OnShow whenever golden_ is set, so the dump
 * is the form as first shown, and Rows reads the list box. A preselected group and field, matched
 * regardless of case, choose the combo entry and row; an unknown group falls back to "All fields".
 */
#include <gtest/gtest.h>

#include "GoldenDump.h"
#include "dialogs/ProfileBindFieldUnit.h"
#include "platform/com/WideText.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora {
namespace {

using namespace forms;

// "Empty" has only its caption, and "Name" is in both Personal and Work.
const TProfileBindFieldForm::TGroups kGroups = {
    {"Personal", "Name", "E-mail", "Birthday"},
    {"Address", "Street", "City", "Zip"},
    {"Empty"},
    {"Work", "Name", "Company"},
};

class BindField : public ::testing::Test {
 protected:
  // Both presenter_ and scope_ are declared before form_, so the form is built with the presenter
  // in place and destroyed before it goes.
  BindField() : scope_(presenter_) {
    form_.OnShow = [this](TComponent&) {
      if (!golden_.empty()) testing::ExpectGoldenDump(form_, golden_);
    };
  }

  std::string Run(const std::string& script,
                  const TProfileBindFieldForm::TGroups& groups = kGroups) {
    presenter_.Queue(script);
    return form_.Execute(groups);
  }

  std::vector<std::u16string> Rows() const {
    std::vector<std::u16string> rows;
    for (const TListItem& item : form_.TextListBox.Items()) rows.push_back(item.Text);
    return rows;
  }

  scripted::TScriptedPresenter presenter_;
  TScopedPresenter scope_;
  TProfileBindFieldForm form_;
  std::string golden_;
};

TEST_F(BindField, AsFirstShownForASynonymWithAPreselection) {
  EXPECT_EQ(form_.PreselectGroup(), "");
  form_.SetCaption(u"Add synonym");
  form_.SetSynonymText("Mobile");
  form_.SetPreselection("address", "CITY");
  golden_ = "ProfileBindField.synonym.txt";
  // "address" and "CITY" find Address and City despite case; OK answers City, and the synonym edit
  // keeps the typed text.
  EXPECT_EQ(Run("type SynonimEdit \"Cell phone\"\nclick OKButton"), "City");
  EXPECT_EQ(form_.GetSynonymText(), "Cell phone");
  EXPECT_EQ(com::ToUtf8(form_.GroupsComboBox.Text()), "Address");
}

TEST_F(BindField, AllFieldsAreAlphabeticalAGroupKeepsItsOrder) {
  golden_ = "ProfileBindField.plain.txt";
  // With nothing preselected the first row is chosen, which in the sorted all-fields list is
  // Birthday.
  EXPECT_EQ(Run("key Enter"), "Birthday");
  // The same caption in two groups appears twice.
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Birthday", u"City", u"Company", u"E-mail",
                                                 u"Name", u"Name", u"Street", u"Zip"}));
  golden_.clear();
  // The form is reused; picking Address shows its rows in group order, so OK answers Street, the
  // first.
  EXPECT_EQ(Run("choose GroupsComboBox \"Address\"\nclick OKButton"), "Street");
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Street", u"City", u"Zip"}));
  EXPECT_EQ(form_.GetSynonymText(), "") << "no text line was shown";
}

struct AnswerCase {
  const char* name;
  std::string group;
  std::string field;
  std::string script;
  std::string answer;
  std::u16string groupAfter;
};

class BindFieldAnswers : public BindField, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BindFieldAnswers, Answer) {
  const AnswerCase& c = GetParam();
  form_.SetPreselection(c.group, c.field);
  EXPECT_EQ(Run(c.script), c.answer);
  EXPECT_EQ(form_.GroupsComboBox.Text(), c.groupAfter);
}

// "Gone" falls back to All fields, where Zip exists; Work lacks Zip, so nothing is chosen and OK
// answers ""; Cancel and closing answer "" while the combo keeps its group.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindFieldAnswers,
    ::testing::Values(
        AnswerCase{"GroupWithOnlyItsCaption", "Empty", "", "click OKButton", "", u"Empty"},
        AnswerCase{"GroupTheManagerNoLongerHas", "Gone", "Zip", "click OKButton", "Zip",
                   u"All fields"},
        AnswerCase{"FieldNotThereSelectsNothing", "Work", "Zip", "click OKButton", "", u"Work"},
        AnswerCase{"DoubleClickAnswersWithoutOk", "", "", "dblclick TextListBox \"Street\"",
                   "Street", u"All fields"},
        AnswerCase{"CancelAnswersNothing", "Personal", "Name", "click CancelButton", "",
                   u"Personal"},
        AnswerCase{"ClosingAnswersNothing", "", "Zip", "close", "", u"All fields"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BindField, CancelLeavesTheSynonymTextReadable) {
  form_.SetSynonymText("value");
  // Escape answers nothing yet leaves the synonym text readable.
  EXPECT_EQ(Run("choose TextListBox \"Zip\"\nkey Escape"), "");
  EXPECT_EQ(form_.GetSynonymText(), "value");
}

TEST_F(BindField, GroupComboFollowsThePanelWidth) {
  form_.GroupsPanel.SetWidth(400);
  // The combo is 66 narrower than its panel: 400 - 56 - 10 = 334.
  EXPECT_EQ(form_.GroupsComboBox.Width(), 400 - 56 - 10);
}

}  // namespace
}  // namespace pelmora
