#pragma once
// What the engine keeps of a page's elements between calls: one record per
// element (tag, type, name, value, attributes, options, a form's controls:
// what the field description and the filler read), loaded a window of a
// form's controls at a time. The records hold while the page's count of
// changes the engine cannot foresee stays where it was when they were read;
// the engine's own writes take out just the entries they change.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engines/remote/Json.h"

namespace pelmora::remote {

class TFieldCache {
 public:
  // The entry of a node's record, or null when it is not known.
  const Json* Find(std::int64_t id, const char* key) const;
  // The nodes to describe so that the node's record is known: the node and,
  // when it is a control of a known form, the controls after it without a
  // record (a window that doubles while the page stays put).
  std::vector<std::int64_t> WindowFor(std::int64_t id);
  // Whether the node's record is known whole (no write of ours took an
  // entry out since it was read).
  bool Known(std::int64_t id) const;
  // The form of a known control and the controls after it (a first
  // window's worth), whatever is known of them; empty for another node.
  std::vector<std::int64_t> Following(std::int64_t id) const;
  // Keeps the records of a describe answer ([[id, record], ...]).
  void Store(const Json& described);
  // The count of unforeseen changes the answer of a call brought; a new one
  // drops every record.
  void Observe(std::uint64_t pageChanges);
  void Clear();
  // Takes entries out after a write of ours: of one node, or of every node.
  void Forget(std::int64_t id, std::initializer_list<const char*> keys);
  void ForgetEverywhere(std::initializer_list<const char*> keys);

 private:
  std::map<std::int64_t, Json> records_;
  // control -> (form, index among the form's controls)
  std::map<std::int64_t, std::pair<std::int64_t, std::size_t>> positions_;
  std::optional<std::uint64_t> pageChanges_;
  std::size_t window_ = kFirstWindow;
  static constexpr std::size_t kFirstWindow = 16;
  static constexpr std::size_t kLargestWindow = 1024;
};

// The value of an attribute from a record's attribute list, looked up as
// the page does (without regard to case of the name unless exact; names the
// DOM refuses are kept escaped). Nothing when the list cannot tell (a
// name outside plain ASCII).
std::optional<std::optional<std::string>> CachedAttribute(const Json& attributes,
                                                          const std::string& name, bool exact);
// Whether a name is one our world keeps as a mark (the title, data
// attributes, names the DOM refuses), whose writes the engine follows.
bool IsMarkAttribute(const std::string& name);

}  // namespace pelmora::remote
