/*
 * Both tests compare the whole type string exactly against a fixed list, so case counts: "Text"
 * matches neither list.
 */
#include "bho/TextInputTypes.h"

#include <algorithm>
#include <array>

namespace pelmora::bho {

bool IsTextInputType(std::u16string_view type) {
  static constexpr std::array<std::u16string_view, 6> kTextTypes = {
      u"text", u"password", u"email", u"search", u"tel", u"url"};
  // An empty type string is in neither list.
  return std::find(kTextTypes.begin(), kTextTypes.end(), type) != kTextTypes.end();
}

bool TakesNoUserValue(std::u16string_view type) {
  static constexpr std::array<std::u16string_view, 5> kSkipped = {u"hidden", u"submit", u"reset",
                                                                  u"file", u"button"};
  return std::find(kSkipped.begin(), kSkipped.end(), type) != kSkipped.end();
}

}  // namespace pelmora::bho
