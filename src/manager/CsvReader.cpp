/*
 * Splits CSV text into records one call at a time: the constructor steps past a leading UTF-8
 * byte-order mark, and each Next resumes from the saved offset at_, skips blank lines, then reads
 * fields until an unquoted line end. The line_ counter goes up for every LF passed, including
 * those inside quoted fields. A record flagged with a Problem still consumes its text, so the
 * caller can report it and keep reading.
 */
#include "manager/CsvReader.h"

namespace pelmora::manager {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TCsvReader::TCsvReader(std::string_view text) : text_(text) {
  // The mark is compared byte for byte at the very start only; without it at_ stays 0.
  if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = kByteOrderMark.size();
}

std::optional<TCsvRecord> TCsvReader::Next() {
  // Empty lines separate nothing.
  while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r')) {
    if (text_[at_] == '\n') ++line_;
    ++at_;
  }
  if (at_ >= text_.size()) return std::nullopt;
  TCsvRecord record;
  record.Line = line_;
  std::string field;
  for (;;) {
    // A quote opens a quoted field only as its first character; a quote inside an unquoted field
    // is kept as plain text.
    bool quoted = at_ < text_.size() && text_[at_] == '"';
    if (quoted) {
      ++at_;
      for (;;) {
        if (at_ >= text_.size()) {
          record.Problem = "a quoted field is not closed";
          record.Fields.push_back(std::move(field));
          return record;
        }
        char c = text_[at_++];
        if (c == '"') {
          // Two quotes in a row inside a quoted field stand for one: "a""b" gives a"b.
          if (at_ < text_.size() && text_[at_] == '"') {
            field += '"';
            ++at_;
            continue;
          }
          break;
        }
        // A line break inside quotes stays in the field but is still counted, so the next record's
        // Line matches the file.
        if (c == '\n') ++line_;
        field += c;
      }
    }
    // Unquoted text, or what follows a closing quote up to the separator.
    while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') {
      // Only the first problem is kept; the stray text is still appended to the field.
      if (quoted && record.Problem.empty()) record.Problem = "text follows a closing quote";
      field += text_[at_++];
    }
    record.Fields.push_back(std::move(field));
    field.clear();
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
      continue;
    }
    // The end of the line, or of the file.
    if (at_ < text_.size() && text_[at_] == '\r') ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') {
      ++at_;
      ++line_;
    }
    return record;
  }
}

}  // namespace pelmora::manager
