#pragma once
// Builds the embedded browser's tree from the HTML5 parser's output.
#include <string>
#include <string_view>

#include "engines/native/Document.h"

namespace pelmora::native {

// Deeper elements are attached to their ancestor at this depth, as browsers
// do, so that no walk of the tree runs out of stack.
inline constexpr std::size_t kMaxTreeDepth = 512;

// Parses UTF-8 markup into a new document.
ComPtr<TDocument> BuildDocument(std::string_view utf8, std::u16string url, std::u16string charset,
                                TBrowser* browser);
// Parses markup as the new content of `parent` (which has no children yet).
void ParseFragmentInto(TDocument& document, TElement& parent, const std::u16string& html);

}  // namespace pelmora::native
