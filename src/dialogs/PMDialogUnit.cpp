/*
 * Builds the fill chooser: a list of fillable rows for the current page, a list of profiles, and
 * buttons to fill, fill and submit, or close. FillLists loads both lists, keeping FRows index for
 * index with the rows' list items, whose Data holds the row kind. Buttons, double clicks and
 * context menus read the current selection and report it through the On... handlers via CallIfSet,
 * then mostly hide the dialog. On show, the form moves beside its owner browser window by
 * ChooserBounds.
 */
#include "dialogs/PMDialogUnit.h"

#include "dialogs/ChooserPlacement.h"
#include "platform/win/ScreenMetrics.h"

namespace pelmora {

using namespace forms;

namespace {

const std::u16string kSetDefault = u"Set default for active profile";
const std::u16string kDropDefault = u"Drop default form card for active profile";
const std::u16string kDelete = u"Delete";
const std::u16string kSetActive = u"Set profile as active";

// Buttons start anchored right and top; Fill and Fill && submit are re-anchored left in the
// constructor, so only Close follows the right edge.
TButton& MakeButton(TControl& parent, const char* name, const char16_t* caption, TRect bounds) {
  auto& button = parent.Add<TButton>(name);
  button.SetCaption(caption);
  button.SetBounds(bounds);
  button.SetAnchors(akRight | akTop);
  return button;
}

}  // namespace

TPMDialog::TPMDialog()
    : TForm("PMDialog"),
      ButtonPanel(Add<TPanel>("ButtonPanel")),
      ProfileListBox(Add<TListBox>("ProfileListBox")),
      Splitter1(Add<TSplitter>("Splitter1")),
      FormSetListBox(Add<TListBox>("FormSetListBox")),
      OnlyEmptyCheckBox(ButtonPanel.Add<TCheckBox>("OnlyEmptyCheckBox")),
      BitBtn2(MakeButton(ButtonPanel, "BitBtn2", u"Fill", {8, 28, 75, 25})),
      BitBtn3(MakeButton(ButtonPanel, "BitBtn3", u"Fill && submit", {88, 28, 100, 25})),
      BitBtn1(MakeButton(ButtonPanel, "BitBtn1", u"Close", {237, 28, 75, 25})),
      PopupMenu1(AddComponent<TPopupMenu>("PopupMenu1")) {
  SetCaption(u"Pelmora");
  SetBorderIcons(biSystemMenu);
  SetBounds({0, 0, 330, 278});
  SetMinSize(330, 190);
  SetKeyPreview(true);

  // From the bottom up: a 60-high button panel, a 54-high profile list and a 3-high splitter, with
  // the form list filling the rest.
  ButtonPanel.SetAlign(TAlign::alBottom);
  ButtonPanel.SetHeight(60);
  ButtonPanel.SetBevelOuter(TBevel::bvNone);
  OnlyEmptyCheckBox.SetCaption(u"Fill only empty fields");
  OnlyEmptyCheckBox.SetBounds({8, 6, 200, 17});
  OnlyEmptyCheckBox.SetChecked(true);
  BitBtn2.SetAnchors(akLeft | akTop);
  BitBtn3.SetAnchors(akLeft | akTop);
  BitBtn2.SetDefault(true);
  BitBtn1.SetCancel(true);

  ProfileListBox.SetAlign(TAlign::alBottom);
  ProfileListBox.SetHeight(54);
  ProfileListBox.SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  ProfileListBox.SetItemHeight(13);
  Splitter1.SetAlign(TAlign::alBottom);
  Splitter1.SetHeight(3);
  FormSetListBox.SetAlign(TAlign::alClient);
  FormSetListBox.SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  FormSetListBox.SetItemHeight(16);

  OnShow = [this](TComponent& sender) { FormShow(sender); };
  OnKeyDown = [this](TComponent& sender, TKey& key, TShiftState shift) {
    FormKeyDown(sender, key, shift);
  };
  FormSetListBox.OnDrawItem = [this](TControl& c, int i, TCanvas& canvas, TRect r,
                                     TOwnerDrawState s) {
    FormSetListBoxDrawItem(c, i, canvas, r, s);
  };
  ProfileListBox.OnDrawItem = [this](TControl& c, int i, TCanvas& canvas, TRect r,
                                     TOwnerDrawState s) {
    ProfileListBoxDrawItem(c, i, canvas, r, s);
  };
  FormSetListBox.OnContextPopup = [this](TComponent& sender, TPoint at, bool& handled) {
    FormSetListBoxContextPopup(sender, at, handled);
  };
  ProfileListBox.OnContextPopup = [this](TComponent& sender, TPoint at, bool& handled) {
    ProfileListBoxContextPopup(sender, at, handled);
  };
  FormSetListBox.OnDblClick = [this](TComponent& sender) { FormSetListBoxDblClick(sender); };
  ProfileListBox.OnDblClick = [this](TComponent& sender) { ProfileListBoxDblClick(sender); };
  // Entering one list clears the other's selection, so at most one list has
  // a selection when a button is pressed.
  FormSetListBox.OnEnter = [this](TComponent&) { ProfileListBox.SetItemIndex(-1); };
  ProfileListBox.OnEnter = [this](TComponent&) { FormSetListBox.SetItemIndex(-1); };
  BitBtn2.OnClick = [this](TComponent&) { Fill(false); };
  BitBtn3.OnClick = [this](TComponent&) { Fill(true); };
  BitBtn1.OnClick = [this](TComponent&) { Hide(); };
}

void TPMDialog::AddRow(TRowKind kind, const std::u16string& key, const TMarkedName& name) {
  FormSetListBox.AddItem(name.Name, kind);
  // FRows must stay aligned with the list items, because drawing, filling and the context menu
  // index both by the same row.
  FRows.push_back({key, name.Name, name.Marked});
}

void TPMDialog::FillLists(const std::u16string& pageKey, const std::vector<TCardGroup>& formCards,
                          const std::vector<TMarkedName>& navigations,
                          const std::vector<TMarkedName>& mailCards,
                          const std::vector<TMarkedName>& profiles) {
  FormSetListBox.BeginUpdate();
  FPageKey = pageKey;
  FormSetListBox.Clear();
  FRows.clear();
  // Form cards carry their group's key, while navigations and mail cards carry the page key. So
  // only form cards of other groups are drawn without bold.
  for (const TCardGroup& group : formCards)
    for (const TMarkedName& card : group.Cards) AddRow(rkFormCard, group.Key, card);
  for (const TMarkedName& navigation : navigations) AddRow(rkNavigation, pageKey, navigation);
  for (const TMarkedName& mail : mailCards) AddRow(rkMailCard, pageKey, mail);
  FormSetListBox.EndUpdate();

  ProfileListBox.BeginUpdate();
  ProfileListBox.Clear();
  // The profile's Marked flag goes into the item's Data, and the drawing code shows it in bold.
  for (const TMarkedName& profile : profiles) ProfileListBox.AddItem(profile.Name, profile.Marked);
  ProfileListBox.EndUpdate();
}

void TPMDialog::ClearLists() {
  FormSetListBox.Clear();
  ProfileListBox.Clear();
  FRows.clear();
}

void TPMDialog::FormSetListBoxDrawItem(TControl&, int Index, TCanvas& Canvas, TRect Rect,
                                       TOwnerDrawState) {
  const TRow& row = FRows.at(Index);
  Canvas.FillRect(Rect);
  // Bold marks rows whose key is the page key.
  if (row.Key == FPageKey) Canvas.Font.Style |= fsBold;
  std::u16string text;
  switch (FormSetListBox.Items()[Index].Data) {
    case rkMailCard:
      text = u"[M] " + row.Name;
      break;
    case rkNavigation:
      text = u"[N] " + row.Name;
      break;
    default:
      // A form card shows its key in brackets, for example "[C] Login [k]".
      text = u"[C] " + row.Name + u" [" + row.Key + u"]";
      break;
  }
  if (row.Default) Canvas.Font.Color = clHotLight;
  Canvas.TextOut(Rect.Left + 2, Rect.Top, text);
  // The canvas is shared by every item, so the bold style and the default colour are put back
  // after each row.
  Canvas.Font.Style &= static_cast<TFontStyles>(~fsBold);
  if (row.Default) Canvas.Font.Color = clWindowText;
}

void TPMDialog::ProfileListBoxDrawItem(TControl&, int Index, TCanvas& Canvas, TRect Rect,
                                       TOwnerDrawState) {
  const TListItem& item = ProfileListBox.Items()[Index];
  Canvas.FillRect(Rect);
  if (item.Data) Canvas.Font.Style |= fsBold;
  Canvas.TextOut(Rect.Left + 2, Rect.Top, item.Text);
  Canvas.Font.Style &= static_cast<TFontStyles>(~fsBold);
}

void TPMDialog::Fill(bool submit) {
  bool onlyEmpty = OnlyEmptyCheckBox.Checked();
  int row = FormSetListBox.ItemIndex();
  // A form-list selection wins over a profile selection.
  if (row >= 0) {
    // Copies: a handler may refill the lists.
    TRow chosen = FRows.at(row);
    switch (FormSetListBox.Items()[row].Data) {
      case rkFormCard:
        CallIfSet(FOnFillFormCard, *this, chosen.Key, chosen.Name, submit, onlyEmpty);
        break;
      case rkNavigation:
        // Navigations and mail cards act only through Fill && submit; plain Fill returns without
        // hiding the dialog.
        if (!submit) return;
        CallIfSet(FOnReplayNavigation, *this, chosen.Key, chosen.Name);
        break;
      case rkMailCard:
        if (!submit) return;
        CallIfSet(FOnSendMailCard, *this, chosen.Key, chosen.Name);
        break;
      default:
        return;
    }
    Hide();
    return;
  }
  int profile = ProfileListBox.ItemIndex();
  // With neither list selected, nothing happens and the dialog stays open.
  if (profile < 0) return;
  std::u16string name = ProfileListBox.Items()[profile].Text;
  CallIfSet(FOnFillFromProfile, *this, name, onlyEmpty);
  Hide();
}

void TPMDialog::FormSetListBoxDblClick(TComponent&) {
  int row = FormSetListBox.ItemIndex();
  // A double click fills only form cards; other rows ignore it.
  if (row >= 0 && FormSetListBox.Items()[row].Data == rkFormCard) Fill(false);
}

void TPMDialog::ProfileListBoxDblClick(TComponent&) {
  if (ProfileListBox.ItemIndex() >= 0) Fill(false);
}

void TPMDialog::FormSetListBoxContextPopup(TComponent&, TPoint MousePos, bool& Handled) {
  // The menu acts on the selected row, not on the row under MousePos.
  int row = FormSetListBox.ItemIndex();
  if (row < 0) return;
  TRow chosen = FRows.at(row);
  PopupMenu1.Clear();
  // Default handling is offered only for rows carrying the page's key. Dropping the default passes
  // an empty name.
  if (chosen.Key == FPageKey) {
    // Each menu handler captures its own copy of the row, so refilling the lists does not change
    // what it reports.
    PopupMenu1.Add(kSetDefault, [this, chosen](TComponent&) {
      CallIfSet(FOnSetDefaultCard, *this, chosen.Key, chosen.Name);
    });
    PopupMenu1.Add(kDropDefault, [this, chosen](TComponent&) {
      CallIfSet(FOnSetDefaultCard, *this, chosen.Key, std::u16string());
    });
    PopupMenu1.Add(u"-");
  }
  PopupMenu1.Add(kDelete, [this, chosen](TComponent&) {
    CallIfSet(FOnDeleteRecord, *this, chosen.Key, chosen.Name);
  });
  PopupMenu1.Popup(MousePos);
  // Marks the event handled once a menu was shown; with no selection, it is left unhandled.
  Handled = true;
}

void TPMDialog::ProfileListBoxContextPopup(TComponent&, TPoint MousePos, bool& Handled) {
  int profile = ProfileListBox.ItemIndex();
  if (profile < 0) return;
  std::u16string name = ProfileListBox.Items()[profile].Text;
  PopupMenu1.Clear();
  PopupMenu1.Add(kSetActive,
                 [this, name](TComponent&) { CallIfSet(FOnSetActiveProfile, *this, name); });
  PopupMenu1.Popup(MousePos);
  Handled = true;
}

void TPMDialog::FormKeyDown(TComponent&, TKey& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  // Zeroing the key keeps Escape from being handled any further.
  Key = 0;
  Hide();
}

void TPMDialog::FormShow(TComponent&) {
  TRect owner;
  // When the owner's bounds cannot be had, the form keeps its position.
  if (!ScreenBoundsOf(OwnerWindow(), owner)) return;
  win::TScreenRect screen = win::VirtualScreen();
  // The screen rectangle is passed as Left, Top, Width and Height.
  SetBounds(ChooserBounds(owner, Width(), Height(),
                          {screen.Left, screen.Top, screen.Width, screen.Height}));
}

}  // namespace pelmora
