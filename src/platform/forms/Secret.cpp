#include "platform/forms/Secret.h"

#include <sodium.h>

namespace pelmora::forms {

void WipeText(std::u16string& text) {
  // The whole capacity: earlier, longer contents may still sit past size().
  sodium_memzero(text.data(), text.capacity() * sizeof(char16_t));
  text.clear();
}

void WipeText(std::string& text) {
  sodium_memzero(text.data(), text.capacity());
  text.clear();
}

TSecretText& TSecretText::operator=(TSecretText&& other) noexcept {
  if (this != &other) {
    WipeText(text_);
    text_ = std::move(other.text_);
    WipeText(other.text_);
  }
  return *this;
}

}  // namespace pelmora::forms
