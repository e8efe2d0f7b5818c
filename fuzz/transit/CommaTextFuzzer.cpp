#include "FuzzSupport.h"
#include "common/CommaText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  // Whatever a text reads as, written as comma text, reads back the same.
  std::vector<std::u16string> items = ParseCommaText(text);
  fuzz::Check(ParseCommaText(CommaText(items)) == items);
  return 0;
}
