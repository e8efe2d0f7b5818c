#pragma once
// How a console session names the elements of a window's pages (frames
// included):
//
//   FORM/NAME   the field named NAME of the form whose FormID is FORM
//   FORM        the form whose FormID is FORM (for `submit`)
//   #ID         the element whose id is ID
//   name=NAME   the first element named NAME
//   text=TEXT   the first link or button whose text is TEXT
//
// Documents are searched top first, then each frame, depth first.
#include <string>

#include "platform/dom/Dom.h"

namespace pelmora::host {

inline constexpr const char* kSelectorHelp =
    "ELEMENT is FORM/NAME (field NAME of the form with that FormID, as `show` "
    "prints it), FORM (a form), #ID, name=NAME, or text=TEXT (a link or button "
    "by its text)";

// Throws CommandError naming the selector when nothing matches.
com::ComPtr<dom::IHTMLElement> FindElement(const com::ComPtr<dom::IWebBrowser2>& browser,
                                           const std::string& selector);

}  // namespace pelmora::host
