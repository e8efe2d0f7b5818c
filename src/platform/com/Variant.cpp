/*
 * Implements Variant's typed accessors, its text conversions and its equality over the
 * std::variant whose alternative index doubles as the VarType. Every mismatched access goes
 * through wrongType, which throws com::Exception naming the held and the wanted types.
 */
#include "platform/com/Variant.h"

#include <fmt/format.h>

#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora::com {

namespace {
// Being noreturn lets the accessors below end on this call without a return statement.
[[noreturn]] void wrongType(VarType have, const char* want) {
  throw Exception(fmt::format("variant holds {}, not {}", VarTypeName(have), want));
}
}  // namespace

const char* VarTypeName(VarType type) {
  switch (type) {
    case VarType::Empty: return "empty";
    case VarType::Null: return "null";
    case VarType::Int32: return "an integer";
    case VarType::Bool: return "a boolean";
    case VarType::String: return "a string";
    case VarType::ByteArray: return "a byte array";
    case VarType::StringArray: return "a string array";
    case VarType::VariantArray: return "a variant array";
    case VarType::Unknown: return "an interface";
  }
  return "an unknown type";
}

bool Variant::isArray() const {
  auto t = type();
  return t == VarType::ByteArray || t == VarType::StringArray || t == VarType::VariantArray;
}

std::int32_t Variant::asInt32() const {
  if (auto* v = std::get_if<std::int32_t>(&value_)) return *v;
  // A WordBool converts by its stored value, so true reads as -1.
  if (auto* b = std::get_if<WordBool>(&value_)) return b->value;
  wrongType(type(), "an integer");
}

bool Variant::asBool() const {
  if (auto* b = std::get_if<WordBool>(&value_)) return b->value != 0;
  if (auto* v = std::get_if<std::int32_t>(&value_)) return *v != 0;
  wrongType(type(), "a boolean");
}

const WideString& Variant::asString() const {
  if (auto* v = std::get_if<WideString>(&value_)) return *v;
  wrongType(type(), "a string");
}

const ByteArray& Variant::asByteArray() const {
  if (auto* v = std::get_if<ByteArray>(&value_)) return *v;
  wrongType(type(), "a byte array");
}

const Variant::StringArray& Variant::asStringArray() const {
  if (auto* v = std::get_if<StringArray>(&value_)) return *v;
  wrongType(type(), "a string array");
}

const Variant::VariantArray& Variant::asVariantArray() const {
  if (auto* v = std::get_if<VariantArray>(&value_)) return *v;
  wrongType(type(), "a variant array");
}

ComPtr<IUnknown> Variant::asUnknown() const {
  if (auto* v = std::get_if<ComPtr<IUnknown>>(&value_)) return *v;
  // Empty and null read as a null interface rather than throwing.
  if (isEmptyOrNull()) return {};
  wrongType(type(), "an interface");
}

WideString Variant::toWideString() const {
  switch (type()) {
    case VarType::Empty:
    case VarType::Null: return {};
    // Decimal with a sign for negatives: -42 gives "-42".
    case VarType::Int32: return ToWide(std::to_string(std::get<std::int32_t>(value_)));
    case VarType::Bool: return std::get<WordBool>(value_).value ? u"True" : u"False";
    case VarType::String: return std::get<WideString>(value_);
    // Arrays and interfaces land here and throw.
    default: wrongType(type(), "a scalar");
  }
}

std::vector<WideString> Variant::arrayToStrings() const {
  std::vector<WideString> out;
  switch (type()) {
    case VarType::ByteArray:
      // Each byte becomes its decimal text, so 255 gives "255"; the lower bound does not appear in
      // the result.
      for (auto b : std::get<ByteArray>(value_).bytes) out.push_back(ToWide(std::to_string(b)));
      break;
    case VarType::StringArray: out = std::get<StringArray>(value_); break;
    case VarType::VariantArray:
      // Each element goes through toWideString, so a nested array or an interface throws.
      for (const auto& v : std::get<VariantArray>(value_)) out.push_back(v.toWideString());
      break;
    default: wrongType(type(), "an array");
  }
  return out;
}

bool operator==(const Variant& a, const Variant& b) {
  // Different alternatives are never equal, so Int32 -1 differs from Bool true.
  if (a.value_.index() != b.value_.index()) return false;
  if (a.type() == VarType::Unknown) {
    // Interfaces are compared with SameObject rather than by the pointers held.
    return SameObject(std::get<ComPtr<IUnknown>>(a.value_), std::get<ComPtr<IUnknown>>(b.value_));
  }
  // Variant arrays compare element by element through this same operator.
  return a.value_ == b.value_;
}

}  // namespace pelmora::com
