/*
 * Converts between command-line text and the variants of manager operations. ParseCallArgument
 * turns each argument into a variant according to the parameter's type, and OutValueJson turns an
 * out value back into JSON. Byte arrays are first offered to DecodeStream, which picks a decoder
 * by operation and parameter name. Each decoder reads the bytes as a stream and gives nullopt when
 * they do not fit, and then the bytes are printed as hex instead.
 */
#include "host/CallValues.h"

#include <fstream>
#include <iterator>

#include "common/AdvertisingStream.h"
#include "common/StreamPrimitives.h"
#include "common/TransitRecords.h"
#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

using json = nlohmann::ordered_json;

// Two lowercase digits per byte, high half first: 0x3c gives "3c".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (auto b : bytes) text += {digits[b >> 4], digits[b & 15]};
  return text;
}

std::string U8(const WideString& text) { return com::ToUtf8(text); }

TMemoryStream StreamOf(const com::Variant& value) {
  TMemoryStream stream;
  VariantToStream(value, stream);
  // The position goes back to 0 so that decoders read from the first byte.
  stream.SetPosition(0);
  return stream;
}

// Int32 n, then n strings taken `width` at a time; nullopt when the bytes do not fit.
std::optional<json> StringGroups(TMemoryStream stream, int width) {
  std::int32_t n = 0;
  // A negative count means the bytes are not this layout.
  if (!ReadInt32(stream, n) || n < 0) return std::nullopt;
  json list = json::array();
  for (std::int32_t i = 0; i < n; ++i) {
    json group = json::array();
    for (int w = 0; w < width; ++w) {
      WideString text;
      if (!ReadWideString(stream, text)) return std::nullopt;
      group.push_back(U8(text));
    }
    // Width 1 gives a flat list of strings; width 2 gives pairs. For example, n = 2 with strings
    // a, b, c, d gives [["a","b"],["c","d"]].
    list.push_back(width == 1 ? group[0] : group);
  }
  // Bytes left over also mean the layout was wrong, so the caller falls back to hex.
  if (stream.Remaining() != 0) return std::nullopt;
  return list;
}

std::optional<json> FormSetJson(TMemoryStream stream) {
  TTransitFormSet set;
  // The form set must take the whole stream, or it is rejected.
  if (!set.LoadFromStream(stream) || stream.Remaining() != 0) return std::nullopt;
  json cards = json::array();
  for (const auto& card : set.Cards) {
    json fields = json::array();
    for (const auto& f : card.Fields) {
      fields.push_back({{"position", f.Position},
                        {"name", U8(f.Name)},
                        {"tag", U8(f.Tag)},
                        {"type", U8(f.FieldType)},
                        {"profileField", U8(f.ProfileField)},
                        {"value", U8(f.Value)},
                        {"valueKind", f.ValueKind},
                        {"alternatives", U8(f.Alternatives)}});
    }
    cards.push_back({{"url", U8(card.Url)},
                     {"method", U8(card.Method)},
                     {"charset", U8(card.Charset)},
                     {"active", card.Active},
                     {"clickedField", card.ClickedField},
                     {"sysId", card.SysId.toString()},
                     {"fields", fields}});
  }
  return cards;
}

std::optional<json> MailJson(TMemoryStream stream) {
  WideString address, subject, body;
  if (!ReadWideString(stream, address) || !ReadWideString(stream, subject) ||
      !ReadWideString(stream, body)) {
    return std::nullopt;
  }
  return json{{"address", U8(address)}, {"subject", U8(subject)}, {"body", U8(body)}};
}

std::optional<json> BannerJson(TMemoryStream stream) {
  TAdvertisingOutputData reply;
  if (!ReadAdvertisingReply(stream, reply)) return std::nullopt;
  // Only the size of the content is printed, not its bytes.
  return json{{"contentKind", reply.ContentKind},
              {"hint", reply.Hint},
              {"contentBytes", reply.Content.Size()}};
}

std::optional<json> DecodeStream(const SlotInfo& info, const ParamSpec& param,
                                 const com::Variant& value, std::int32_t kind) {
  std::string_view op = info.name, name = param.name;
  TMemoryStream stream = StreamOf(value);
  // Order matters: a parameter named "matches" is read as pairs for any operation, before the
  // checks by operation.
  if (name == "matches" || (op == "GetPageRecords" && name == "names"))
    return StringGroups(stream, 2);
  if (op == "TranslateCaptions") return StringGroups(stream, 1);
  if (name == "formSet") return FormSetJson(stream);
  if (op == "FetchRecord" && kind == 2) return MailJson(stream);
  if (op == "GetAdvertising") return BannerJson(stream);
  return std::nullopt;
}

}  // namespace

// Int uses base 0, so "0x10" gives 16 and "010" gives 8. Anything not read to the end or outside
// the int32 range is an error; stoll's own exceptions and the out_of_range thrown here are all
// caught as logic_error.
com::Variant ParseCallArgument(const std::string& text, const ParamSpec& param) {
  std::string where = " for " + std::string(param.name);
  switch (param.type) {
    case ParamType::Int:
      try {
        std::size_t used = 0;
        long long n = std::stoll(text, &used, 0);
        if (used != text.size() || n < INT32_MIN || n > INT32_MAX) throw std::out_of_range(text);
        return com::Variant(static_cast<std::int32_t>(n));
      } catch (const std::logic_error&) {
        throw CommandError("not an integer" + where + ": " + text);
      }
    case ParamType::Bool:
      // Only lowercase "true" and "false" are accepted.
      if (text == "true") return com::Variant(true);
      if (text == "false") return com::Variant(false);
      throw CommandError("expected true or false" + where + ": " + text);
    case ParamType::Text:
      return com::Variant(com::ToWide(text));
    case ParamType::Any:
      break;
  }
  // For Any, "@FILE" sends the file's raw bytes as a byte array; any other text is sent as a
  // string.
  if (!text.starts_with('@')) return com::Variant(com::ToWide(text));
  std::ifstream file(text.substr(1), std::ios::binary);
  if (!file) throw CommandError("cannot read " + text.substr(1));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  return com::Variant(com::ByteArray{0, std::move(bytes)});
}

// Empty and null become JSON null, and string arrays become lists of UTF-8 text. A byte array is
// decoded when DecodeStream knows the operation and parameter, and hex otherwise. Unknown, or any
// type not listed, prints "(interface)".
json OutValueJson(const SlotInfo& info, const ParamSpec& param, const com::Variant& value,
                  std::int32_t kind) {
  using com::VarType;
  switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
      return nullptr;
    case VarType::Int32:
      return value.asInt32();
    case VarType::Bool:
      return value.asBool();
    case VarType::String:
      return U8(value.asString());
    case VarType::StringArray:
    case VarType::VariantArray: {
      json list = json::array();
      for (const auto& text : value.arrayToStrings()) list.push_back(U8(text));
      return list;
    }
    case VarType::ByteArray:
      if (auto decoded = DecodeStream(info, param, value, kind)) return *decoded;
      return Hex(value.asByteArray().bytes);
    case VarType::Unknown:
      break;
  }
  return "(interface)";
}

}  // namespace pelmora::host
