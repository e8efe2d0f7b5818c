#pragma once
// The bind-field dialog: the user picks one profile field from the
// manager's fields, grouped as the manager groups them, optionally editing a
// text (a synonym or a value) on the way. It deals only in field captions,
// as 8-bit strings; the caller maps them back to field names.
#include <string>
#include <vector>

#include "platform/forms/Forms.h"

namespace pelmora {

class TProfileBindFieldForm : public forms::TForm {
 public:
  // Each group: its caption, then the captions of its fields, in order.
  using TGroups = std::vector<std::vector<std::string>>;

  TProfileBindFieldForm();

  void SetPreselection(const std::string& group, const std::string& field);
  // Shows the text line with the text in it.
  void SetSynonymText(const std::string& text);
  // The edited text while the text line is shown, else empty.
  std::string GetSynonymText() const;
  // Fills the lists, lets the user choose and answers the chosen field's
  // caption: empty when the user cancelled or chose nothing. The group the
  // user ended in stays readable as GroupsComboBox's text.
  std::string Execute(const TGroups& groups);

  const TGroups& Groups() const { return FGroups; }
  const std::string& PreselectGroup() const { return FPreselectGroup; }
  const std::string& PreselectField() const { return FPreselectField; }

  forms::TPanel& DecorativePanel1;
  forms::TPanel& DecorativePanel4;
  forms::TButton& OKButton;
  forms::TButton& CancelButton;
  forms::TPanel& DecorativePanel2;
  forms::TPanel& GroupsPanel;
  forms::TLabel& Label1;
  forms::TComboBox& GroupsComboBox;
  forms::TPanel& DecorativePanel3;
  forms::TListBox& TextListBox;
  forms::TPanel& SynonimPanel;
  forms::TEdit& SynonimEdit;

 private:
  void FormCreate();
  void GroupsPanelResize(forms::TComponent& Sender);
  void GroupsComboBoxChange(forms::TComponent& Sender);
  void TextListBoxDblClick(forms::TComponent& Sender);

  TGroups FGroups;
  std::string FPreselectGroup;
  std::string FPreselectField;
};

}  // namespace pelmora
