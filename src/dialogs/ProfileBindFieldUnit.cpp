/*
 * Builds the bind-field dialog: OK and Cancel on a bottom panel, a group combo and an owner-drawn
 * field list filling the rest, and a text line panel that stays hidden until a synonym text is
 * set. Execute copies the groups and fills the combo with "All fields" followed by each group's
 * caption. It then lists the fields for that choice, applies any preselected group and field, and
 * shows the form modally. Changing the group rebuilds the list from FGroups, and double-clicking
 * the list ends the dialog as OK. A preselection only takes effect if it is set before Execute.
 */
#include "dialogs/ProfileBindFieldUnit.h"

#include "platform/com/WideText.h"

namespace pelmora {

using namespace forms;

namespace {

// This is combo entry 0. Choosing it lists the fields of every group, sorted.
constexpr char16_t kAllFields[] = u"All fields";

// A decorative panel: no bevel of its own, borders only where asked.
void Decorate(TPanel& panel, TAlign align, TEdgeBorders edges = 0) {
  panel.SetAlign(align);
  panel.SetBevelOuter(TBevel::bvNone);
  // The default of 0 gives a panel with no borders at all.
  panel.SetEdgeBorders(edges);
}

}  // namespace

TProfileBindFieldForm::TProfileBindFieldForm()
    : TForm("ProfileBindFieldForm"),
      DecorativePanel1(Add<TPanel>("DecorativePanel1")),
      DecorativePanel4(DecorativePanel1.Add<TPanel>("DecorativePanel4")),
      OKButton(DecorativePanel4.Add<TButton>("OKButton")),
      CancelButton(DecorativePanel4.Add<TButton>("CancelButton")),
      DecorativePanel2(Add<TPanel>("DecorativePanel2")),
      GroupsPanel(DecorativePanel2.Add<TPanel>("GroupsPanel")),
      Label1(GroupsPanel.Add<TLabel>("Label1")),
      GroupsComboBox(GroupsPanel.Add<TComboBox>("GroupsComboBox")),
      DecorativePanel3(DecorativePanel2.Add<TPanel>("DecorativePanel3")),
      TextListBox(DecorativePanel3.Add<TListBox>("TextListBox")),
      SynonimPanel(Add<TPanel>("SynonimPanel")),
      SynonimEdit(SynonimPanel.Add<TEdit>("SynonimEdit")) {
  SetCaption(u"Bind field");
  SetPosition(TPosition::poScreenCenter);
  SetBorderIcons(biSystemMenu);
  SetFont({u"MS Sans Serif", -11});
  SetBounds({0, 0, 336, 428});

  Decorate(DecorativePanel1, TAlign::alBottom);
  // Laid out for a client area of 319 by 401.
  DecorativePanel1.SetBounds({0, 362, 319, 39});
  Decorate(DecorativePanel4, TAlign::alRight);
  DecorativePanel4.SetBounds({134, 0, 185, 39});
  OKButton.SetCaption(u"OK");
  OKButton.SetDefault(true);
  OKButton.SetModalResult(mrOk);
  OKButton.SetBounds({15, 8, 80, 25});
  CancelButton.SetCaption(u"Cancel");
  CancelButton.SetCancel(true);
  CancelButton.SetModalResult(mrCancel);
  CancelButton.SetBounds({100, 8, 80, 25});

  Decorate(DecorativePanel2, TAlign::alClient, akBottom);
  DecorativePanel2.SetBorderWidth(2);
  DecorativePanel2.SetBounds({0, 0, 319, 362});
  Decorate(GroupsPanel, TAlign::alTop, akLeft | akTop | akRight);
  GroupsPanel.SetBounds({2, 2, 315, 33});
  Label1.SetCaption(u"Group:");
  Label1.SetBounds({8, 8, 39, 13});
  GroupsComboBox.SetStyle(TComboBoxStyle::csDropDownList);
  GroupsComboBox.SetBounds({56, 5, 249, 21});
  GroupsComboBox.SetDropDownCount(12);
  GroupsComboBox.OnChange = [this](TComponent& Sender) { GroupsComboBoxChange(Sender); };
  GroupsPanel.OnResize = [this](TComponent& Sender) { GroupsPanelResize(Sender); };
  Decorate(DecorativePanel3, TAlign::alClient);
  DecorativePanel3.SetBounds({2, 35, 315, 325});
  TextListBox.SetAlign(TAlign::alClient);
  TextListBox.SetBounds({0, 0, 315, 325});
  TextListBox.SetBorderVisible(false);
  TextListBox.SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  TextListBox.SetItemHeight(13);
  TextListBox.SetSorted(true);
  TextListBox.OnDblClick = [this](TComponent& Sender) { TextListBoxDblClick(Sender); };

  Decorate(SynonimPanel, TAlign::alTop);
  SynonimPanel.SetBounds({0, 0, 319, 33});
  // The panel stays hidden until SetSynonymText is called. GetSynonymText reads the edit only
  // while this panel is visible.
  SynonimPanel.SetVisible(false);
  SynonimEdit.SetBounds({4, 8, 320, 21});
  SynonimEdit.SetAnchors(akLeft | akTop | akRight);

  SetActiveControl(&TextListBox);
  // The form starts with no preselected group or field.
  FormCreate();
}

void TProfileBindFieldForm::FormCreate() {
  FPreselectGroup.clear();
  FPreselectField.clear();
}

void TProfileBindFieldForm::SetPreselection(const std::string& group, const std::string& field) {
  FPreselectGroup = group;
  FPreselectField = field;
}

void TProfileBindFieldForm::SetSynonymText(const std::string& text) {
  SynonimPanel.SetVisible(true);
  SynonimEdit.SetText(com::ToWide(text));
}

std::string TProfileBindFieldForm::GetSynonymText() const {
  return SynonimPanel.Visible() ? com::ToUtf8(SynonimEdit.Text()) : std::string();
}

std::string TProfileBindFieldForm::Execute(const TGroups& groups) {
  FGroups = groups;
  GroupsComboBox.BeginUpdate();
  GroupsComboBox.Clear();
  GroupsComboBox.AddItem(kAllFields);
  for (const auto& group : FGroups)
    GroupsComboBox.AddItem(group.empty() ? std::u16string() : com::ToWide(group.front()));
  GroupsComboBox.EndUpdate();
  GroupsComboBox.SetItemIndex(0);
  // The change handler is called directly so the list is filled for "All fields" before any
  // preselection.
  GroupsComboBoxChange(GroupsComboBox);
  if (!FPreselectGroup.empty()) {
    // The group is matched by caption. If it is not found, the combo stays on "All fields".
    const int group = GroupsComboBox.Items().IndexOf(com::ToWide(FPreselectGroup));
    if (group >= 0) {
      GroupsComboBox.SetItemIndex(group);
      GroupsComboBoxChange(GroupsComboBox);
    }
  }
  if (!FPreselectField.empty())
    TextListBox.SetItemIndex(TextListBox.Items().IndexOf(com::ToWide(FPreselectField)));
  SetActiveControl(&TextListBox);

  if (ShowModal() != mrOk) return {};
  const int chosen = TextListBox.ItemIndex();
  // Having no selection yields an empty string, the same result as a cancel.
  return chosen < 0 ? std::string() : com::ToUtf8(TextListBox.Items()[chosen].Text);
}

void TProfileBindFieldForm::GroupsPanelResize(TComponent&) {
  // This keeps a 10-pixel right margin: with a panel width of 315 and a combo left of 56, the
  // combo is 249 wide, as set in the constructor.
  GroupsComboBox.SetWidth(GroupsPanel.Width() - GroupsComboBox.Left() - 10);
}

void TProfileBindFieldForm::GroupsComboBoxChange(TComponent&) {
  TextListBox.BeginUpdate();
  TextListBox.Clear();
  const int group = GroupsComboBox.ItemIndex();
  // Sorting is set before any items are added. Only the all-fields view is sorted, and a single
  // group keeps its fields in stored order.
  TextListBox.SetSorted(group <= 0);
  auto addFields = [this](const std::vector<std::string>& fields) {
    // Entry 0 of each group is its caption, so fields start at index 1. A group holding only a
    // caption adds nothing.
    for (std::size_t i = 1; i < fields.size(); ++i) TextListBox.AddItem(com::ToWide(fields[i]));
  };
  if (group <= 0) {
    for (const auto& fields : FGroups) addFields(fields);
  } else if (group - 1 < static_cast<int>(FGroups.size())) {
    addFields(FGroups[group - 1]);
  }
  TextListBox.EndUpdate();
  // The first row is preselected only when there is one.
  if (TextListBox.Items().Count() > 0) TextListBox.SetItemIndex(0);
}

// Setting the modal result ends ShowModal as though OK had been pressed.
void TProfileBindFieldForm::TextListBoxDblClick(TComponent&) { SetModalResult(mrOk); }

}  // namespace pelmora
