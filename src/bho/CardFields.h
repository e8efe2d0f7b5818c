#pragma once
// A page form read into the fields of a transit card, for the cards the
// page model builds, matches and fills.
#include <cstdint>

#include "bho/FormFields.h"
#include "common/TransitRecords.h"

namespace pelmora::bho {

// Replaces the card's fields by the form's and answers the index of the
// field whose element is submit, or -1 (see ReadFormFields of FormFields.h).
std::int32_t ReadFormFields(const ComPtr<dom::IHTMLFormElement>& form,
                            const ComPtr<dom::IHTMLElement>& submit, TTransitFormCard& card);

}  // namespace pelmora::bho
