#pragma once
// The banner request and reply as JSON; byte blocks in hex.
#include "common/AdvertisingStream.h"
#include "host/JsonText.h"

namespace pelmora::host {

// {contentKinds:[members], secondByte, width, height, fourthValue, lastByte}
Json RequestToJson(const AdvertisingRequest& request);
AdvertisingRequest RequestFromJson(const Json& value);
// {content, firstBlock, contentKind, secondBlock, hint, secondString, lastValue}
Json ReplyToJson(const TAdvertisingOutputData& reply);
void ReplyFromJson(const Json& value, TAdvertisingOutputData& reply);

}  // namespace pelmora::host
