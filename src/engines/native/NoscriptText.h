#pragma once
// Browsers run scripts, so they read what a noscript element holds as plain
// text: the fallback a page keeps there (a captcha without script, a second
// submit button) is not part of the page the user sees, and the fields after
// it keep the positions a browser gives them. The HTML parser only knows the
// reading of a browser without scripts. So each noscript element it found is
// renamed noframes in the markup (a name of the same length, which the
// parser reads as text wherever noscript would be), the markup is parsed
// again, and the tree builder names those elements noscript once more.
#include <gumbo.h>

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::native {

class TNoscriptText {
 public:
  // `markup` is what the parser read into `root`.
  TNoscriptText(std::string_view markup, const GumboNode* root);

  // Whether the markup must be parsed again, and what to parse.
  bool Changed() const { return !renamed_.empty(); }
  std::string_view Markup() const { return Changed() ? std::string_view(markup_) : original_; }
  // Whether an element of the parse of Markup() stands for a noscript element.
  bool WasNoscript(const GumboElement& element) const;

 private:
  std::string_view original_;
  std::string markup_;
  std::vector<std::size_t> renamed_;  // offsets of the renamed start tags, ascending
};

}  // namespace pelmora::native
