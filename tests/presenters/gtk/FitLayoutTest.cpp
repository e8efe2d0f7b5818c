// Growing a form's layout where its texts need more room than their
// bounds (FitLayout), on forms of the forms layer and a measure that says
// what each control needs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "presenters/gtk/FitLayout.h"

namespace pelmora {
namespace {

using namespace forms;
using gtk::TSize;

// Looks each control's name up in `needs`; a control that is not listed gets a default TSize, and
// the int argument is ignored. The lambda holds `needs` by reference, so it is valid only during
// this call.
gtk::TFitted Fit(TForm& form, std::map<std::string, TSize> needs) {
  return gtk::FitTree(form, [&](const TControl& control, int) {
    auto at = needs.find(control.Name());
    return at == needs.end() ? TSize{} : at->second;
  });
}

struct FitLayoutTest : ::testing::Test {
  FitLayoutTest() : form("Form") { form.SetBounds({0, 0, 300, 200}); }
  template <class T>
  T& Add(const char* name, TRect bounds) {
    auto& control = form.Add<T>(name);
    control.SetBounds(bounds);
    return control;
  }
  TForm form;
};

TEST_F(FitLayoutTest, ControlsThatFitKeepTheirBounds) {
  auto& check = Add<TCheckBox>("Check", {8, 8, 200, 17});
  Add<TButton>("Ok", {200, 160, 75, 25});
  // Both needs fit their bounds (150 within 200, 40 within 75), so nothing grows and the form
  // stays 300 by 200.
  auto fitted = Fit(form, {{"Check", {150, 17}}, {"Ok", {40, 25}}});
  EXPECT_EQ(fitted.Root.Width, 300);
  EXPECT_EQ(fitted.Root.Height, 200);
  EXPECT_EQ(fitted.Rects.at(&check), (TRect{8, 8, 200, 17}));
}

TEST_F(FitLayoutTest, AWiderTextPushesItsRowAndGrowsTheForm) {
  auto& check = Add<TCheckBox>("Check", {8, 8, 200, 17});
  auto& beside = Add<TButton>("Beside", {220, 8, 60, 17});
  auto& below = Add<TLabel>("Below", {220, 40, 60, 17});  // not in the check box's row
  auto fitted = Fit(form, {{"Check", {250, 17}}});
  EXPECT_EQ(fitted.Rects.at(&check), (TRect{8, 8, 250, 17}));
  // The check box widens by 50. Beside shares its row, so it shifts by 50 from 220 to 270 and ends
  // at 330, and 330 plus the margin of 8 gives 338. Below starts at 40, outside that row.
  EXPECT_EQ(fitted.Rects.at(&beside), (TRect{270, 8, 60, 17}));
  EXPECT_EQ(fitted.Rects.at(&below), (TRect{220, 40, 60, 17}));
  // The form keeps the margin it had after its last control, up to 8.
  EXPECT_EQ(fitted.Root.Width, 338);
  EXPECT_EQ(fitted.Root.Height, 200);
}

TEST_F(FitLayoutTest, TallerRowsPushTheRowsBelowAndAnchoredControlsFollowTheEdges) {
  std::vector<TRadioButton*> rows;
  for (int row = 0; row < 3; ++row)
    rows.push_back(&Add<TRadioButton>(("Row" + std::to_string(row)).c_str(),
                                      {8, 8 + row * 20, 200, 17}));
  auto& ok = Add<TButton>("Ok", {200, 160, 75, 25});
  ok.SetAnchors(akRight | akBottom);
  auto& across = Add<TEdit>("Across", {8, 100, 284, 21});
  across.SetAnchors(akLeft | akRight | akTop);
  auto fitted = Fit(form, {{"Row0", {230, 27}}, {"Row1", {230, 27}}, {"Row2", {230, 27}}});
  // Each row grows by 10 (27 against 17), so row 1 moves down by 10 to 38 and row 2 by 20 to 68.
  EXPECT_EQ(fitted.Rects.at(rows[1]), (TRect{8, 38, 230, 27}));
  EXPECT_EQ(fitted.Rects.at(rows[2]), (TRect{8, 68, 230, 27}));
  // The rows above it grew by 30 in all: the edit moves down as much.
  EXPECT_EQ(fitted.Rects.at(&across).Top, 130);
  // Ok moves down 30 to top 190 and ends at 215, and 215 plus the margin of 8 gives 223.
  EXPECT_EQ(fitted.Root.Height, 223);
  EXPECT_EQ(fitted.Rects.at(&ok), (TRect{200, 190, 75, 25}));
}

TEST_F(FitLayoutTest, AlignedPanelsTakeTheirStripsAtTheGrownSize) {
  auto& bottom = form.Add<TPanel>("Bottom");
  bottom.SetAlign(TAlign::alBottom);
  bottom.SetBounds({0, 0, 300, 30});
  auto& button = bottom.Add<TButton>("Wide");
  button.SetBounds({8, 4, 100, 22});
  auto& client = form.Add<TPanel>("Client");
  client.SetAlign(TAlign::alClient);
  auto fitted = Fit(form, {{"Wide", {380, 30}}});
  // The button needs 8 plus 380 plus a margin of 8, which gives 396. Its 8 extra height grows the
  // bottom strip to 38 and the form to 208, leaving the client panel 170.
  EXPECT_EQ(fitted.Root.Width, 396);
  EXPECT_EQ(fitted.Root.Height, 208);
  EXPECT_EQ(fitted.Rects.at(&bottom), (TRect{0, 170, 396, 38}));
  EXPECT_EQ(fitted.Rects.at(&client), (TRect{0, 0, 396, 170}));
  EXPECT_EQ(fitted.Rects.at(&button), (TRect{8, 4, 380, 30}));
}

TEST_F(FitLayoutTest, AGroupBoxCaptionTallerThanTheRoomAboveItsChildrenMovesThemDown) {
  auto& box = Add<TGroupBox>("Box", {8, 8, 200, 80});
  auto& inside = box.Add<TRadioButton>("Inside");
  inside.SetBounds({8, 16, 150, 17});
  auto fitted = Fit(form, {{"Box", {120, 24}}});
  // The caption's 24 exceeds the 16 above the child, so the child moves down by 8. It then ends at
  // 41, within the box's 80, so the box keeps its bounds.
  EXPECT_EQ(fitted.Rects.at(&inside), (TRect{8, 24, 150, 17}));
  EXPECT_EQ(fitted.Rects.at(&box), (TRect{8, 8, 200, 80}));
}

}  // namespace
}  // namespace pelmora
