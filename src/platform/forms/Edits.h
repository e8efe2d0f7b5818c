#pragma once
// Text entry: the one-line edit and the multi-line memo.
#include "platform/forms/Component.h"
#include "platform/forms/Secret.h"
#include "platform/forms/Visitor.h"

namespace pelmora::forms {

class TEdit : public TControl {
 public:
  ~TEdit() override;
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  bool CanFocus() const override { return true; }

  const std::u16string& Text() const { return text_; }
  // Replaces the text and raises OnChange. In a password edit the old text
  // is wiped first.
  void SetText(std::u16string text);
  // Hands the text over and leaves the edit empty; nothing of it stays in
  // the edit's buffers.
  TSecretText TakeText();
  // A non-zero character is shown in place of every character of the text.
  char16_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char16_t mask) { Assign(passwordChar_, mask, "PasswordChar"); }
  // What the user sees: the text, or one mask character per character.
  std::u16string DisplayText() const;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { Assign(readOnly_, readOnly, "ReadOnly"); }

  TNotifyEvent OnChange;

  // The user typed: the text becomes `text`. False when the edit cannot take
  // input (hidden, disabled or read-only).
  bool Type(std::u16string text);

 private:
  std::u16string text_;
  char16_t passwordChar_ = 0;
  bool readOnly_ = false;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  bool CanFocus() const override { return true; }

  // The lines, separated by CR LF.
  const std::u16string& Text() const { return text_; }
  void SetText(std::u16string text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { Assign(readOnly_, readOnly, "ReadOnly"); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle bars) { Assign(scrollBars_, bars, "ScrollBars"); }

  TNotifyEvent OnChange;

 private:
  std::u16string text_;
  bool readOnly_ = false;
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};

}  // namespace pelmora::forms
