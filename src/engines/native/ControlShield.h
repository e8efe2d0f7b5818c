#pragma once
// The HTML parser (gumbo) turns control characters (U+0001-U+0008, U+000B,
// U+000E-U+001F, U+007F-U+009F) into U+FFFD, where browsers keep them: a
// page in ISO-8859-2 or windows-1252 may well hold C1 controls. Before the
// parse they are swapped for private-use stand-ins (U+10FF00 plus the
// control), which the parser treats as it treats the controls, and the tree
// gets them back. A page that already holds a stand-in, raw or as a
// character reference, is parsed as it is.
#include <string>
#include <string_view>

namespace pelmora::native {

class TControlShield {
 public:
  explicit TControlShield(std::string_view utf8);

  // What to give the parser.
  std::string_view Markup() const { return shielded_ ? std::string_view(markup_) : original_; }
  // Text the parser gave back, in UTF-16 with the controls restored.
  std::u16string Widen(std::string_view utf8) const;

 private:
  std::string_view original_;
  std::string markup_;
  bool shielded_ = false;
};

}  // namespace pelmora::native
