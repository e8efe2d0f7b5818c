/*
 * Describe answers are kept as records by node id. positions_ maps each form control to its form
 * and index, so WindowFor can ask for the unrecorded controls that follow one; that window doubles
 * per call up to 1024 and goes back to 16 on Clear. Observe drops everything when the page's
 * change count moves. Forget removes entries and marks the record stale, so Known turns false
 * while Find still answers for the rest. CachedAttribute matches names in a record's attribute
 * list, unescaping the prefixed ones.
 */
#include "engines/remote/FieldCache.h"

#include <algorithm>

#include "platform/com/WideText.h"

namespace pelmora::remote {

namespace {

constexpr std::string_view kEscapedPrefix = "data-pelmora-";
// Marks a record some entries of which a write of ours took out.
constexpr const char* kStale = "stale";

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Folds only ASCII letters; every other byte stays as it is.
std::string Lower(std::string text) {
  for (auto& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A name the DOM takes as it is: printable ASCII without blanks, quotes,
// '>', '/' or '='.
bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c > 0x20 && c < 0x7f && c != '"' && c != '\'' && c != '>' && c != '/' && c != '=';
  });
}

// The name an escaped attribute stands for: "_" and four lower-case hex
// digits are one character.
std::string UnescapeName(std::string_view stored) {
  std::string_view rest = stored.substr(kEscapedPrefix.size());
  std::string name;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // An escape is '_' followed by four lower-case hex digits, and i + 4 < size keeps all four
    // inside the text: for "a_0041" at i = 1, 5 < 6 holds and "0041" is read.
    bool escape = rest[i] == '_' && i + 4 < rest.size() &&
                  std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              rest.begin() + static_cast<std::ptrdiff_t>(i) + 5, [](char c) {
                                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                              });
    if (!escape) {
      name += rest[i];
      continue;
    }
    // The four digits are one UTF-16 unit written out as UTF-8; i += 4 plus the loop's ++i steps
    // past all five escape characters.
    auto unit = static_cast<char16_t>(std::stoul(std::string(rest.substr(i + 1, 4)), nullptr, 16));
    name += com::ToUtf8(std::u16string(1, unit));
    i += 4;
  }
  return name;
}

}  // namespace

const Json* TFieldCache::Find(std::int64_t id, const char* key) const {
  auto record = records_.find(id);
  if (record == records_.end()) return nullptr;
  auto entry = record->second.find(key);
  return entry == record->second.end() ? nullptr : &*entry;
}

bool TFieldCache::Known(std::int64_t id) const {
  auto record = records_.find(id);
  // A stale record lost entries to our writes, so it is not known whole even though Find still
  // serves what is left.
  return record != records_.end() && !record->second.contains(kStale);
}

std::vector<std::int64_t> TFieldCache::Following(std::int64_t id) const {
  std::vector<std::int64_t> ids;
  auto position = positions_.find(id);
  if (position == positions_.end()) return ids;
  const Json* controls = Find(position->second.first, "controls");
  if (!controls) return ids;
  // ids already holds the form, so the test size <= kFirstWindow lets in up to 16 controls after
  // the given one, recorded or not; non-array entries are skipped.
  ids.push_back(position->second.first);
  for (std::size_t i = position->second.second + 1;
       i < controls->size() && ids.size() <= kFirstWindow; ++i)
    if ((*controls)[i].is_array()) ids.push_back((*controls)[i][0].get<std::int64_t>());
  return ids;
}

std::vector<std::int64_t> TFieldCache::WindowFor(std::int64_t id) {
  std::vector<std::int64_t> ids{id};
  auto position = positions_.find(id);
  if (position == positions_.end()) return ids;
  const Json* controls = Find(position->second.first, "controls");
  if (!controls) return ids;
  // ids starts with the node, so with window_ at 16 at most 15 unrecorded followers join.
  for (std::size_t i = position->second.second + 1; i < controls->size() && ids.size() < window_;
       ++i) {
    const Json& control = (*controls)[i];
    if (control.is_array() && !records_.contains(control[0].get<std::int64_t>()))
      ids.push_back(control[0].get<std::int64_t>());
  }
  // The window only grows when the node is a control of a known form: 16, 32, 64 and so on, capped
  // at 1024.
  window_ = std::min(window_ * 2, kLargestWindow);
  return ids;
}

void TFieldCache::Store(const Json& described) {
  for (const auto& item : described) {
    auto id = item[0].get<std::int64_t>();
    const Json& record = item[1];
    if (auto controls = record.find("controls"); controls != record.end())
      for (std::size_t i = 0; i < controls->size(); ++i)
        if ((*controls)[i].is_array()) positions_[(*controls)[i][0].get<std::int64_t>()] = {id, i};
    // The whole record is replaced, so any stale mark on the old one goes with it.
    records_[id] = record;
  }
}

void TFieldCache::Observe(std::uint64_t pageChanges) {
  // The first count seen only sets pageChanges_; any later, different count drops every record.
  if (pageChanges_ && *pageChanges_ != pageChanges) Clear();
  pageChanges_ = pageChanges;
}

void TFieldCache::Clear() {
  records_.clear();
  positions_.clear();
  window_ = kFirstWindow;
}

void TFieldCache::Forget(std::int64_t id, std::initializer_list<const char*> keys) {
  auto record = records_.find(id);
  if (record == records_.end()) return;
  for (const char* key : keys) record->second.erase(key);
  // The record is marked stale even when none of the keys was there.
  record->second[kStale] = true;
}

void TFieldCache::ForgetEverywhere(std::initializer_list<const char*> keys) {
  for (auto& [id, record] : records_) {
    for (const char* key : keys) record.erase(key);
    record[kStale] = true;
  }
}

std::optional<std::optional<std::string>> CachedAttribute(const Json& attributes,
                                                          const std::string& name, bool exact) {
  // Lower folds only ASCII, so a name outside it cannot be matched here.
  if (!IsAscii(name)) return std::nullopt;
  // A name the DOM refuses can exist only in escaped form, so only prefixed attributes are
  // compared, after unescaping.
  bool escaped = !ValidName(name);
  std::string wanted = exact ? name : Lower(name);
  for (const auto& attribute : attributes) {
    std::string own = attribute[0].get<std::string>();
    if (escaped) {
      if (!own.starts_with(kEscapedPrefix)) continue;
      own = UnescapeName(own);
    }
    // A non-ASCII stored name cannot be folded by Lower, so a case-blind lookup gives no answer.
    if (!exact && !IsAscii(own)) return std::nullopt;
    if ((exact ? own : Lower(own)) == wanted) return attribute[1].get<std::string>();
  }
  // An engaged but empty value: the list tells that the attribute is absent.
  return std::optional<std::string>();
}

bool IsMarkAttribute(const std::string& name) {
  std::string lower = Lower(name);
  // For example "Title", "data-x" and "a b" are marks, while "id" is not.
  return lower == "title" || lower.starts_with("data-") || !ValidName(name);
}

}  // namespace pelmora::remote
