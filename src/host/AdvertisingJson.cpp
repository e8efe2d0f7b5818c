/*
 * Converts the banner request and reply to and from JSON objects, turning the content-kind bitmask
 * into an array of bit members and byte buffers into hex text. The FromJson side checks ranges and
 * throws CommandError, with 2 as its second argument, on bad values.
 */
#include "host/AdvertisingJson.h"

#include <algorithm>

#include "host/CommandRegistry.h"

namespace pelmora::host {

namespace {

// ContentKinds is an 8-bit mask, one member per bit.
constexpr unsigned kKindMembers = 8;

std::uint8_t ByteMember(const Json& value, const char* key) {
  // Rejects values outside a byte rather than truncating them, so 256 throws instead of becoming
  // 0.
  std::int32_t n = Int32Member(value, key, 0);
  if (n < 0 || n > 255)
    throw CommandError(std::string("\"") + key + "\" must be a byte (0..255)", 2);
  return static_cast<std::uint8_t>(n);
}

template <std::size_t N>
void BlockMember(const Json& value, const char* key, std::array<std::uint8_t, N>& block) {
  // Zeroed first, so a shorter hex value leaves the rest zero: 2 bytes into a 16-byte block give
  // 14 trailing zero bytes.
  block.fill(0);
  auto bytes = FromHex(value.value(key, std::string()));
  if (bytes.size() > N)
    throw CommandError(
        std::string("\"") + key + "\" holds more than " + std::to_string(N) + " bytes", 2);
  std::copy(bytes.begin(), bytes.end(), block.begin());
}

}  // namespace

Json RequestToJson(const AdvertisingRequest& request) {
  Json kinds = Json::array();
  for (unsigned member = 0; member < kKindMembers; ++member) {
    // Each set bit becomes its member number: a mask of 5 (bits 0 and 2) gives [0, 2].
    if ((request.ContentKinds >> member) & 1u) kinds.push_back(member);
  }
  return Json{{"contentKinds", std::move(kinds)},
              {"secondByte", request.SecondByte},
              {"width", request.Width},
              {"height", request.Height},
              {"fourthValue", request.FourthValue},
              {"lastByte", request.LastByte}};
}

AdvertisingRequest RequestFromJson(const Json& value) {
  ObjectValue(value, "banner request");
  AdvertisingRequest request;
  for (const auto& member : ArrayMember(value, "contentKinds")) {
    auto n = member.get<std::int64_t>();
    if (n < 0 || n >= kKindMembers) throw CommandError("a content kind is a member 0..7", 2);
    // A repeated member sets the same bit again, so [2, 2] gives the mask 4.
    request.ContentKinds |= static_cast<std::uint8_t>(1u << n);
  }
  request.SecondByte = ByteMember(value, "secondByte");
  request.Width = Int32Member(value, "width", 0);
  request.Height = Int32Member(value, "height", 0);
  request.FourthValue = Int32Member(value, "fourthValue", 0);
  request.LastByte = ByteMember(value, "lastByte");
  return request;
}

Json ReplyToJson(const TAdvertisingOutputData& reply) {
  return Json{{"content", ToHex(reply.Content.Bytes())},
              {"firstBlock", ToHex(reply.FirstBlock)},
              {"contentKind", reply.ContentKind},
              {"secondBlock", ToHex(reply.SecondBlock)},
              {"hint", reply.Hint},
              {"secondString", reply.SecondString},
              {"lastValue", reply.LastValue}};
}

void ReplyFromJson(const Json& value, TAdvertisingOutputData& reply) {
  ObjectValue(value, "banner reply");
  // Cleared before writing so the reply's content is replaced, not appended to what it held.
  reply.Content.Clear();
  reply.Content.Write(FromHex(value.value("content", std::string())));
  BlockMember(value, "firstBlock", reply.FirstBlock);
  reply.ContentKind = ByteMember(value, "contentKind");
  BlockMember(value, "secondBlock", reply.SecondBlock);
  reply.Hint = value.value("hint", std::string());
  reply.SecondString = value.value("secondString", std::string());
  reply.LastValue = Int32Member(value, "lastValue", 0);
}

}  // namespace pelmora::host
