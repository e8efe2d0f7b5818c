#pragma once
// Origins, as browsers compare them before they let one document see
// another's data: scheme, host and port, nothing more lenient (no common
// registrable domain, no "www." dropped). The user's data stored for one
// origin goes only into documents of that origin.
#include <string>

namespace pelmora {

// "scheme://host:port" in lower case, the scheme's default port written
// out; "file://host" for local files. Empty for an address that has no
// origin of its own to compare (about:, data:, javascript:, blob:, or text
// that is no address): such a document is of no origin but its own.
std::u16string OriginOf(const std::u16string& url);

// Whether the two addresses are of one origin; never for an address
// without one.
bool SameOrigin(const std::u16string& a, const std::u16string& b);

// The origin of a document at `url` made by a document of `creatorOrigin`
// (for a frame, the page it is in): about:blank and about:srcdoc take their
// creator's, as browsers give them. The engines know each document's
// origin; this is their rule for what they model themselves.
std::u16string DocumentOrigin(const std::u16string& url, const std::u16string& creatorOrigin);

// The origin a form of a document of `documentOrigin` sends to when its
// action is `action`: the action's, but a javascript: action runs in the
// document itself and is of the document's origin.
std::u16string ActionOrigin(const std::u16string& action, const std::u16string& documentOrigin);

}  // namespace pelmora
