/*
 * Holds the text of edits and memos; with a password character set, SetText, TakeText, Type and
 * the destructor wipe every copy of the text they discard. Type is the user's path: it checks
 * CanAct and ReadOnly, moves the focus, then calls SetText.
 */
#include "platform/forms/Edits.h"

#include "platform/forms/Form.h"

namespace pelmora::forms {

TEdit::~TEdit() { WipeText(text_); }

void TEdit::SetText(std::u16string text) {
  if (text == text_) {
    if (passwordChar_) WipeText(text);
    return;
  }
  if (passwordChar_) {
    WipeText(text_);
    // The text is copied, not moved, so the caller's buffer can be wiped next.
    text_.assign(text);
    WipeText(text);
  } else {
    text_ = std::move(text);
  }
  Changed("Text");
  Fire(OnChange, *this);
}

TSecretText TEdit::TakeText() {
  TSecretText taken(std::move(text_));
  WipeText(text_);
  Changed("Text");
  Fire(OnChange, *this);
  return taken;
}

std::u16string TEdit::DisplayText() const {
  if (!passwordChar_) return text_;
  return std::u16string(text_.size(), passwordChar_);
}

bool TEdit::Type(std::u16string text) {
  if (!CanAct() || readOnly_) {
    if (passwordChar_) WipeText(text);
    return false;
  }
  if (Form()) Form()->SetActiveControl(this);
  SetText(std::move(text));
  return true;
}

void TMemo::SetText(std::u16string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed("Text");
  Fire(OnChange, *this);
}

}  // namespace pelmora::forms
