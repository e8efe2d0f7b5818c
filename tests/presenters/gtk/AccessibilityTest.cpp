// What a screen reader reads of the forms: the accessibility tree of this
// program (AT-SPI, read by a separate process as assistive technologies
// read it) names every control the user works with and tells its role.
#include <gmock/gmock.h>

#include "dialogs/PMSettingsDlgUnit.h"
#include "dialogs/StoreDialogUnit.h"
#include "platform/com/WideText.h"
#include "presenters/gtk/GtkDesktop.h"

namespace pelmora {
namespace {

using namespace forms;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Field;
using ::testing::HasSubstr;

// Roles of what a user reads or works with: each needs a name.
bool NeedsName(const std::string& role) {
  for (const char* named : {"push button", "toggle button", "check box", "radio button", "text",
                            "entry", "combo box", "list", "label", "image", "frame", "dialog"})
    if (role == named) return true;
  return false;
}

class Accessibility : public test::GtkPresenterTest {
 protected:
  void ExpectAllNamed(const std::vector<test::TAccessible>& nodes) {
    for (const test::TAccessible& node : nodes) {
      EXPECT_NE(node.Role, "unknown") << node.Name;
      if (NeedsName(node.Role)) {
        EXPECT_NE(node.Name, "") << node.Role;
      }
    }
  }
};

TEST_F(Accessibility, OptionsDialogNamesEverySwitchAndButton) {
  TPMSettingsDialog dialog;
  dialog.Show();
  std::vector<test::TAccessible> nodes = AccessibleTree("Pelmora settings");
  ASSERT_FALSE(nodes.empty()) << "the dialog is not on the accessibility bus";
  ExpectAllNamed(nodes);
  EXPECT_THAT(nodes, Contains(test::TAccessible{"check box", "Ask confirmation if link or link text changed"}));
  EXPECT_THAT(nodes, Contains(test::TAccessible{"check box", "Set as default"}));
  EXPECT_THAT(nodes, Contains(test::TAccessible{"radio button", "Nothing should be done when form submitted"}));
  EXPECT_THAT(nodes, Contains(test::TAccessible{"label", "Filling settings"}));
  // GTK 4.8 tells a labelled button's name as its label's and its own.
  EXPECT_THAT(nodes, Contains(AllOf(Field(&test::TAccessible::Role, "push button"),
                                    Field(&test::TAccessible::Name, HasSubstr("OK")))));
  EXPECT_THAT(nodes, Contains(AllOf(Field(&test::TAccessible::Role, "push button"),
                                    Field(&test::TAccessible::Name, HasSubstr("Cancel")))));
  dialog.Hide();
}

TEST_F(Accessibility, FieldsAreNamedByTheirLabelsAndListsAreLists) {
  TPMStoreDialog dialog;
  dialog.Show();
  std::vector<test::TAccessible> nodes = AccessibleTree(com::ToUtf8(dialog.Caption()));
  ASSERT_FALSE(nodes.empty()) << "the dialog is not on the accessibility bus";
  ExpectAllNamed(nodes);
  int lists = 0, texts = 0;
  for (const test::TAccessible& node : nodes) {
    lists += node.Role == "list";
    texts += node.Role == "text" || node.Role == "entry";
  }
  EXPECT_GE(lists, 1);
  EXPECT_GE(texts, 1);
  dialog.Hide();
}

}  // namespace
}  // namespace pelmora
