// The notice window: one information text or yes/no question at a time,
// shown without waiting while the browser window is the active one and kept
// for later while it is not; its answer goes to OnNoticeResult.
#include "bho/PelmoraAgent.h"
#include "dialogs/PMMessageDialogUnit.h"
#include "platform/com/WideText.h"

namespace pelmora {

void TPelmoraAgent::PostNotice(const std::string& text, std::uint8_t kind) {
  ClearNotice(true);
  noticeText_ = text;
  noticeKind_ = kind;
  if (guiActive_) DisplayNotice();
}

void TPelmoraAgent::DisplayNotice() {
  if (noticeKind_ == nkNone) return;
  if (!messageDialog_) {
    messageDialog_ = std::make_unique<TPMMessageDialog>();
    messageDialog_->SetOwnerWindow(ownerWindow_);
    messageDialog_->SetOnClose(
        [this](TPMMessageDialog&, std::int32_t result) { NoticeClosed(result); });
  }
  TPMMessageDialog& dialog = *messageDialog_;
  dialog.Memo1.SetText(com::ToWide(noticeText_));
  dialog.OkPanel.SetVisible(false);
  dialog.YesNoPanel.SetVisible(false);
  bool information = noticeKind_ == nkInformation;
  dialog.GroupBox1.SetCaption(information ? u" Information " : u" Confirmation ");
  (information ? dialog.OkPanel : dialog.YesNoPanel).SetVisible(true);
  dialog.Show();
}

void TPelmoraAgent::NoticeClosed(std::int32_t result) {
  noticeKind_ = nkNone;
  Fire(onNoticeResult_, result);
}

void TPelmoraAgent::ClearNotice(bool clear) {
  if (messageDialog_) messageDialog_->Hide();
  if (clear) {
    noticeText_.clear();
    noticeKind_ = nkNone;
  }
}

}  // namespace pelmora
