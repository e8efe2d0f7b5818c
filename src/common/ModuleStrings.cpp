/*
 * Maps resource numbers to fixed caption texts.
 */
#include "common/ModuleStrings.h"

#include <string>
#include <utility>

#include "platform/com/Exception.h"

namespace pelmora {

namespace {

// The string table; ordered by number.
constexpr std::pair<int, const char16_t*> kStrings[] = {
    {65168, u"Unbind field"},    {65169, u"Add to profile field"},
    {65170, u"Clear forms"},     {65171, u"Record"},
    {65172, u"Auto fill form"},  {65173, u"Auto submit form"},
    {65174, u"Options"},         {65175, u"Add synonim"},
    {65176, u"Add value"},       {65177, u"Add all values"},
    {65194, u"Activate"},        {65195, u"Login"},
    {65196, u"Pelmora Manager"}, {65197, u"Save forms"},
    {65198, u"Fill form"},       {65199, u"Bind field"},
};

}  // namespace

std::u16string LoadResString(int id) {
  // A linear scan, so the table's order does not affect the result; the first matching number
  // wins.
  for (const auto& [number, text] : kStrings) {
    if (number == id) return text;
  }
  // An unknown number is an error rather than an empty text.
  throw com::Exception("Resource string " + std::to_string(id) + " not found");
}

}  // namespace pelmora
