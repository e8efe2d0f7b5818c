#pragma once
// The fill chooser: a small floating window over the page listing what the
// manager holds for it (form cards under their keys, navigations, mail
// cards) and the user's profiles. It decides nothing: every choice leaves
// as an event carrying names, and the agent acts on it.
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"

namespace pelmora {

// A name with its mark: a default card or record, or the active profile.
struct TMarkedName {
  std::u16string Name;
  bool Marked = false;
};

// The cards stored under one key.
struct TCardGroup {
  std::u16string Key;
  std::vector<TMarkedName> Cards;
};

class TPMDialog : public forms::TForm {
 public:
  // Kinds of the rows of FormSetListBox.
  enum TRowKind : std::intptr_t { rkFormCard = 1, rkNavigation = 2, rkMailCard = 3 };

  using TFillFormCardEvent =
      std::function<void(TPMDialog& Sender, const std::u16string& Key, const std::u16string& Card,
                         bool Submit, bool OnlyEmpty)>;
  using TFillFromProfileEvent =
      std::function<void(TPMDialog& Sender, const std::u16string& Profile, bool OnlyEmpty)>;
  using TKeyNameEvent =
      std::function<void(TPMDialog& Sender, const std::u16string& Key, const std::u16string& Name)>;
  using TProfileEvent = std::function<void(TPMDialog& Sender, const std::u16string& Profile)>;

  TPMDialog();

  void SetOwnerWindow(win::HWND window) { TForm::SetOwnerWindow(window); }
  // Rebuilds both lists; selections are lost.
  void FillLists(const std::u16string& pageKey, const std::vector<TCardGroup>& formCards,
                 const std::vector<TMarkedName>& navigations,
                 const std::vector<TMarkedName>& mailCards,
                 const std::vector<TMarkedName>& profiles);
  void ClearLists();
  const std::u16string& PageKey() const { return FPageKey; }

  void SetOnFillFormCard(TFillFormCardEvent handler) { FOnFillFormCard = std::move(handler); }
  void SetOnFillFromProfile(TFillFromProfileEvent handler) {
    FOnFillFromProfile = std::move(handler);
  }
  void SetOnSetDefaultCard(TKeyNameEvent handler) { FOnSetDefaultCard = std::move(handler); }
  void SetOnSetActiveProfile(TProfileEvent handler) { FOnSetActiveProfile = std::move(handler); }
  void SetOnDeleteRecord(TKeyNameEvent handler) { FOnDeleteRecord = std::move(handler); }
  void SetOnReplayNavigation(TKeyNameEvent handler) { FOnReplayNavigation = std::move(handler); }
  void SetOnSendMailCard(TKeyNameEvent handler) { FOnSendMailCard = std::move(handler); }

  // Made in docking order: the bottom parts first, the list that fills the
  // rest last.
  forms::TPanel& ButtonPanel;
  forms::TListBox& ProfileListBox;
  forms::TSplitter& Splitter1;
  forms::TListBox& FormSetListBox;
  forms::TCheckBox& OnlyEmptyCheckBox;
  forms::TButton& BitBtn2;  // Fill
  forms::TButton& BitBtn3;  // Fill && submit
  forms::TButton& BitBtn1;  // Close
  forms::TPopupMenu& PopupMenu1;

 private:
  struct TRow {
    std::u16string Key;
    std::u16string Name;
    bool Default = false;
  };

  void AddRow(TRowKind kind, const std::u16string& key, const TMarkedName& name);
  void Fill(bool submit);

  void FormShow(forms::TComponent& Sender);
  void FormKeyDown(forms::TComponent& Sender, forms::TKey& Key, forms::TShiftState Shift);
  void FormSetListBoxDrawItem(forms::TControl& Control, int Index, forms::TCanvas& Canvas,
                              forms::TRect Rect, forms::TOwnerDrawState State);
  void ProfileListBoxDrawItem(forms::TControl& Control, int Index, forms::TCanvas& Canvas,
                              forms::TRect Rect, forms::TOwnerDrawState State);
  void FormSetListBoxContextPopup(forms::TComponent& Sender, forms::TPoint MousePos, bool& Handled);
  void ProfileListBoxContextPopup(forms::TComponent& Sender, forms::TPoint MousePos, bool& Handled);
  void FormSetListBoxDblClick(forms::TComponent& Sender);
  void ProfileListBoxDblClick(forms::TComponent& Sender);

  std::u16string FPageKey;
  std::vector<TRow> FRows;
  TFillFormCardEvent FOnFillFormCard;
  TFillFromProfileEvent FOnFillFromProfile;
  TKeyNameEvent FOnSetDefaultCard;
  TProfileEvent FOnSetActiveProfile;
  TKeyNameEvent FOnDeleteRecord;
  TKeyNameEvent FOnReplayNavigation;
  TKeyNameEvent FOnSendMailCard;
};

}  // namespace pelmora
