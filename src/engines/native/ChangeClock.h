#pragma once
// When each kind of change last happened in a document, so that each of its
// caches is kept until a change it depends on: elements or text added or
// removed, an attribute of a given name, one property of an inline style,
// the checked and selected states of its controls. Times are the
// document's mutation count, which every change advances.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora::native {

class TChangeClock {
 public:
  std::uint64_t Now() const { return now_; }
  // The time of the last change of elements, text or attributes.
  std::uint64_t LastShapeChange() const { return shape_; }

  // A control's value, which no cache depends on.
  void ValueChanged() { ++now_; }
  void CheckedChanged() { checked_ = ++now_; }
  void TreeChanged() { tree_ = shape_ = ++now_; }
  // An attribute set (after non-null) or removed (after null); before is
  // its earlier value, null when it had none.
  void AttributeChanged(std::u16string_view name, const std::u16string* before,
                        const std::u16string* after);

  bool TreeChangedSince(std::uint64_t time) const { return tree_ > time; }
  // Whether the tree or an attribute of that name (any letter case) changed.
  bool AttributeChangedSince(std::uint64_t time, std::u16string_view name) const;
  // Whether the tree or what an inline style declares for a property (one
  // the style sheets keep, lower case) changed.
  bool InlineStyleChangedSince(std::uint64_t time, std::u16string_view property) const;
  bool CheckedChangedSince(std::uint64_t time) const { return checked_ > time || tree_ > time; }

 private:
  // Lower-case names, each with the time it last changed.
  using Marks = std::vector<std::pair<std::u16string, std::uint64_t>>;
  void Mark(Marks& marks, std::u16string_view key);
  bool MarkedSince(const Marks& marks, std::uint64_t time, std::u16string_view key) const;

  std::uint64_t now_ = 1;
  std::uint64_t tree_ = 1;
  std::uint64_t shape_ = 1;
  std::uint64_t checked_ = 0;
  Marks attributes_;
  Marks inlineStyles_;  // the properties of inline styles
};

}  // namespace pelmora::native
