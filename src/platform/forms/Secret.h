#pragma once
// Secrets typed into forms (passwords) must not outlive their use: the
// buffers they passed through are overwritten before they are released.
#include <string>
#include <string_view>

namespace pelmora::forms {

// Overwrites the string's characters with zeros, then empties it.
void WipeText(std::u16string& text);
void WipeText(std::string& text);

// A wide text that wipes itself when it goes; it can be moved, never copied.
class TSecretText {
 public:
  TSecretText() = default;
  explicit TSecretText(std::u16string&& text) : text_(std::move(text)) { WipeText(text); }
  TSecretText(TSecretText&& other) noexcept : text_(std::move(other.text_)) {
    WipeText(other.text_);
  }
  TSecretText& operator=(TSecretText&& other) noexcept;
  TSecretText(const TSecretText&) = delete;
  TSecretText& operator=(const TSecretText&) = delete;
  ~TSecretText() { WipeText(text_); }

  std::u16string_view View() const { return text_; }
  bool Empty() const { return text_.empty(); }

 private:
  std::u16string text_;
};

}  // namespace pelmora::forms
