#pragma once
// Every byte layout that `pelmora stream` can decode to JSON and encode back.
#include <functional>
#include <string>
#include <vector>

#include "common/MemoryStream.h"
#include "host/JsonText.h"

namespace pelmora::host {

struct TDecoded {
  Json value;           // what was read, even when it was not all
  bool whole = true;    // every value arrived
  std::string problem;  // why reading stopped early, when the reader said
};

struct TStreamCodec {
  const char* kind;
  std::function<TDecoded(TMemoryStream& stream, int version)> decode;
  // Raises CommandError (status 2) for JSON that does not describe the kind.
  std::function<void(const Json& value, TMemoryStream& stream)> encode;
};

const std::vector<TStreamCodec>& StreamCodecs();
// The codec of kind, or none.
const TStreamCodec* FindStreamCodec(const std::string& kind);

}  // namespace pelmora::host
