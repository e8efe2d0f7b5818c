/*
 * Reads and writes the banner request and reply in a fixed field order using the stream
 * primitives. Each reader stops at the first field that falls short and returns false. The request
 * reader fills a local copy and assigns it only when complete, so a failed read leaves the request
 * unchanged; the reply reader writes into the reply as it goes.
 */
#include "common/AdvertisingStream.h"

#include <vector>

#include "common/StreamPrimitives.h"

namespace pelmora {

void WriteAdvertisingRequest(TMemoryStream& stream, const AdvertisingRequest& request) {
  // One byte, 0 or 1, for each of set members 0 to 4; bits 5 to 7 of ContentKinds are not written.
  // Example: 0x05 is written as 1, 0, 1, 0, 0.
  for (unsigned member = 0; member < 5; ++member) WriteByte(stream, (request.ContentKinds >> member) & 1u);
  WriteByte(stream, request.SecondByte);
  WriteInt32(stream, request.Width);
  WriteInt32(stream, request.Height);
  WriteInt32(stream, request.FourthValue);
  WriteByte(stream, request.LastByte);
}

bool ReadAdvertisingRequest(TMemoryStream& stream, AdvertisingRequest& request) {
  AdvertisingRequest read;
  for (unsigned member = 0; member < 5; ++member) {
    std::uint8_t b = 0;
    if (!ReadByte(stream, b)) return false;
    // Any nonzero byte counts as membership.
    if (b != 0) read.ContentKinds |= static_cast<std::uint8_t>(1u << member);
  }
  if (!ReadByte(stream, read.SecondByte) || !ReadInt32(stream, read.Width) ||
      !ReadInt32(stream, read.Height) || !ReadInt32(stream, read.FourthValue) ||
      !ReadByte(stream, read.LastByte)) {
    return false;
  }
  request = read;
  return true;
}

bool ReadAdvertisingReply(TMemoryStream& stream, TAdvertisingOutputData& reply) {
  std::int32_t length = 0;
  // A negative length is refused before any content byte is read.
  if (!ReadInt32(stream, length) || length < 0) return false;
  std::vector<std::uint8_t> bytes;
  bool whole = ReadBytes(stream, static_cast<std::size_t>(length), bytes);
  // Content is replaced by whatever bytes arrived, even a short read, and rewound to position 0.
  reply.Content.Clear();
  reply.Content.Write(bytes);
  reply.Content.SetPosition(0);
  if (!whole) return false;
  // The 30-byte and 12-byte blocks are read raw, with no length prefix.
  if (stream.Read(reply.FirstBlock) != reply.FirstBlock.size()) return false;
  if (!ReadByte(stream, reply.ContentKind)) return false;
  if (stream.Read(reply.SecondBlock) != reply.SecondBlock.size()) return false;
  return ReadAnsiString(stream, reply.Hint) && ReadAnsiString(stream, reply.SecondString) &&
         ReadInt32(stream, reply.LastValue);
}

void WriteAdvertisingReply(TMemoryStream& stream, const TAdvertisingOutputData& reply) {
  const auto& content = reply.Content.Bytes();
  // The prefix is the full content size, whatever Content's position is, and the content is
  // written whole.
  WriteInt32(stream, static_cast<std::int32_t>(content.size()));
  stream.Write(content);
  stream.Write(reply.FirstBlock);
  WriteByte(stream, reply.ContentKind);
  stream.Write(reply.SecondBlock);
  WriteAnsiString(stream, reply.Hint);
  WriteAnsiString(stream, reply.SecondString);
  WriteInt32(stream, reply.LastValue);
}

}  // namespace pelmora
