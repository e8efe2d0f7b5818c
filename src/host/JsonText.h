#pragma once
// What the host's inspection tools share: JSON values in the order they are
// documented, wide text as UTF-8, byte blocks as hex, whole files or
// standard input as bytes.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace pelmora::host {

using Json = nlohmann::ordered_json;

// value itself, when it is a JSON object; raises CommandError naming what otherwise.
const Json& ObjectValue(const Json& value, const char* what);
// Wide text as UTF-8; an unpaired surrogate becomes U+FFFD.
Json WideToJson(const std::u16string& text);
// A JSON string as wide text.
std::u16string WideValue(const Json& value);
// The member key of object as wide text; a missing member gives the empty text.
std::u16string WideMember(const Json& object, const char* key);
// The member key of object as a number in range; a missing member gives fallback.
std::int32_t Int32Member(const Json& object, const char* key, std::int32_t fallback);
// The member key of object as an array; a missing member gives an empty one.
const Json& ArrayMember(const Json& object, const char* key);

std::string ToHex(std::span<const std::uint8_t> bytes);
// Raises CommandError for text that is not an even number of hex digits.
std::vector<std::uint8_t> FromHex(const std::string& text);

// The bytes of a file, or of standard input when path is empty or "-".
std::vector<std::uint8_t> ReadInput(const std::string& path);
Json ReadJsonInput(const std::string& path);
void WriteOutput(std::span<const std::uint8_t> bytes);
// Runs body; input of the wrong shape (JSON or content the records refuse,
// such as a stop word given twice) becomes a CommandError with status 2.
void WithInputErrors(const std::function<void()>& body);
// Pretty-printed; text that is not UTF-8 is shown with U+FFFD.
void PrintJson(const Json& value);

}  // namespace pelmora::host
