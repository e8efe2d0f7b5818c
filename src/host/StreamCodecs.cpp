/*
 * Builds the table of stream kinds, each pairing a decoder (binary stream to JSON) with an encoder
 * (JSON back to bytes). Seven of the eight decoders go through Decode, which fills a fresh object
 * with the kind's reader and passes on the reader's own "read to the end" answer. Only the lexicon
 * decoder uses the layout version, and it turns a reader exception into problem text instead of
 * letting it escape. The table is built once, on first use, and FindStreamCodec searches it by
 * kind name.
 */
#include "host/StreamCodecs.h"

#include "host/AdvertisingJson.h"
#include "host/LexiconJson.h"
#include "host/RecordJson.h"
#include "host/TransitJson.h"

namespace pelmora::host {

namespace {

// Loads a T with load(stream, object) and shows it with toJson.
template <class T, class Load, class ToJson>
TDecoded Decode(TMemoryStream& stream, Load&& load, ToJson&& toJson) {
  // T is value-initialised, so members a short read never reached still show as defaults.
  // Exceptions from load are not caught here, so problem stays empty.
  T object{};
  bool whole = load(stream, object);
  return {toJson(object), whole, {}};
}

TDecoded DecodeLexicon(TMemoryStream& stream, int version) {
  TLexicon lexicon;
  TDecoded decoded;
  try {
    // A throwing reader still yields output: whole turns false, the message is kept, and whatever
    // the lexicon holds so far is shown.
    decoded.whole = lexicon.LoadFromStream(stream, version);
  } catch (const std::exception& error) {
    decoded.whole = false;
    decoded.problem = error.what();
  }
  decoded.value = LexiconToJson(lexicon);
  return decoded;
}

std::vector<TStreamCodec> MakeCodecs() {
  return {
      {"formset",
       [](TMemoryStream& s, int) {
         return Decode<TTransitFormSet>(
             s, [](auto& st, auto& o) { return o.LoadFromStream(st); }, FormSetToJson);
       },
       [](const Json& v, TMemoryStream& s) { FormSetFromJson(v).SaveToStream(s); }},
      {"lexicon", DecodeLexicon,
       [](const Json& v, TMemoryStream& s) {
         TLexicon lexicon;
         // The lexicon and the advertising reply are filled in place, not returned, so each starts
         // from a fresh local.
         LexiconFromJson(v, lexicon);
         lexicon.SaveToStream(s);
       }},
      {"steps",
       [](TMemoryStream& s, int) {
         return Decode<std::vector<TRecordStep>>(s, ReadRecordSteps, StepsToJson);
       },
       [](const Json& v, TMemoryStream& s) { WriteRecordSteps(s, StepsFromJson(v)); }},
      {"mail", [](TMemoryStream& s, int) { return Decode<TMailCard>(s, ReadMailCard, MailToJson); },
       [](const Json& v, TMemoryStream& s) { WriteMailCard(s, MailFromJson(v)); }},
      {"strings",
       [](TMemoryStream& s, int) {
         return Decode<std::vector<std::u16string>>(s, ReadWideStrings, StringsToJson);
       },
       [](const Json& v, TMemoryStream& s) { WriteWideStrings(s, StringsFromJson(v)); }},
      {"names",
       [](TMemoryStream& s, int) {
         return Decode<std::vector<TNamePair>>(s, ReadNamePairs, NamesToJson);
       },
       [](const Json& v, TMemoryStream& s) { WriteNamePairs(s, NamesFromJson(v)); }},
      {"adrequest",
       [](TMemoryStream& s, int) {
         return Decode<AdvertisingRequest>(s, ReadAdvertisingRequest, RequestToJson);
       },
       [](const Json& v, TMemoryStream& s) { WriteAdvertisingRequest(s, RequestFromJson(v)); }},
      {"adreply",
       [](TMemoryStream& s, int) {
         return Decode<TAdvertisingOutputData>(s, ReadAdvertisingReply, ReplyToJson);
       },
       [](const Json& v, TMemoryStream& s) {
         TAdvertisingOutputData reply;
         ReplyFromJson(v, reply);
         WriteAdvertisingReply(s, reply);
       }},
  };
}

}  // namespace

const std::vector<TStreamCodec>& StreamCodecs() {
  // A function-local static: it is built once on first call, and initialisation is thread-safe.
  // Pointers from FindStreamCodec therefore stay valid for the rest of the program.
  static const std::vector<TStreamCodec> codecs = MakeCodecs();
  return codecs;
}

const TStreamCodec* FindStreamCodec(const std::string& kind) {
  for (const auto& codec : StreamCodecs()) {
    // A linear search where the first matching kind wins. An unknown kind gives nullptr, which
    // CodecOf turns into a CommandError.
    if (kind == codec.kind) return &codec;
  }
  return nullptr;
}

}  // namespace pelmora::host
