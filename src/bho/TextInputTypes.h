#pragma once
// Which input types take free text. Today's browsers report e-mail, search,
// phone and web-address fields with their own types; they take text exactly
// as a plain text field does, so filling, clearing and profile filling treat
// them alike. Number and date kinds stay out: a browser rejects free text there.
#include <string_view>

namespace pelmora::bho {

// True for "text", "password", "email", "search", "tel" and "url" (lower case).
bool IsTextInputType(std::u16string_view type);

// True for the inputs that carry no value of the user's own: "hidden",
// "submit", "reset", "file" and "button".
bool TakesNoUserValue(std::u16string_view type);

}  // namespace pelmora::bho
