#pragma once
// Comma-separated values as the password managers write them (RFC 4180): a
// byte-order mark at the start is skipped, fields may be quoted, a quoted
// field may hold commas, line breaks and doubled quotes, lines end in CRLF
// or LF. Each record keeps the line it starts on, for reports to the user.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::manager {

struct TCsvRecord {
  std::size_t Line = 0;  // 1-based line of the file where the record starts
  std::vector<std::string> Fields;
  // Set when the record is broken (a quote left open until the end of the
  // file, or text after a closing quote); Fields is then incomplete.
  std::string Problem;
};

class TCsvReader {
 public:
  explicit TCsvReader(std::string_view text);
  // The next record, or none at the end. Empty lines are skipped.
  std::optional<TCsvRecord> Next();

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

}  // namespace pelmora::manager
