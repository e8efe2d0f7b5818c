#include "bho/TextInputTypes.h"

#include <algorithm>
#include <array>

namespace pelmora::bho {

bool IsTextInputType(std::u16string_view type) {
  static constexpr std::array<std::u16string_view, 6> kTextTypes = {
      u"text", u"password", u"email", u"search", u"tel", u"url"};
  return std::find(kTextTypes.begin(), kTextTypes.end(), type) != kTextTypes.end();
}

}  // namespace pelmora::bho
