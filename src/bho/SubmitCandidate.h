#pragma once
// Which form of the page an automatic submit may send: the active form with
// the highest match score, when it is the only one with that score and its
// card filled it completely.
#include <string>

#include "bho/PageFormSet.h"

namespace pelmora::bho {

struct TSubmitChoice {
  TFormItem* Item = nullptr;  // the form to submit, or null
  // Why nothing is submitted although a candidate exists (the user is told);
  // empty when there is no candidate at all or Item is set.
  std::u16string Notice;
};

inline constexpr const char16_t* kSubmitTieNotice =
    u"There are more than one form to claim submit!";
inline constexpr const char16_t* kSubmitIncompleteNotice =
    u"There are not all fields in the form properly filled!\r\nSubmitting is broken.";

TSubmitChoice ChooseSubmitCandidate(TPageFormSet& forms);

}  // namespace pelmora::bho
