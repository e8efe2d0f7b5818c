#pragma once
// The self-describing value that crosses component interfaces: empty, null,
// 32-bit integer, WordBool (-1 true, 0 false), wide string, one-dimensional
// byte array with bounds, array of strings, array of variants, interface.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pelmora::com {

using WideString = std::u16string;

struct Null {
  friend bool operator==(Null, Null) { return true; }
};

struct WordBool {
  std::int16_t value = 0;  // -1 true, 0 false
  static constexpr WordBool from(bool b) { return WordBool{static_cast<std::int16_t>(b ? -1 : 0)}; }
  constexpr explicit operator bool() const { return value != 0; }
  friend bool operator==(WordBool a, WordBool b) { return a.value == b.value; }
};

// A one-dimensional array of unsigned bytes with explicit bounds; an array
// with no elements has upper bound lowerBound - 1.
struct ByteArray {
  std::int32_t lowerBound = 0;
  std::vector<std::uint8_t> bytes;

  std::int32_t upperBound() const { return lowerBound + static_cast<std::int32_t>(bytes.size()) - 1; }
  friend bool operator==(const ByteArray&, const ByteArray&) = default;
};

enum class VarType { Empty, Null, Int32, Bool, String, ByteArray, StringArray, VariantArray, Unknown };

class Variant {
 public:
  using StringArray = std::vector<WideString>;
  using VariantArray = std::vector<Variant>;

  Variant() = default;
  Variant(Null) : value_(Null{}) {}
  Variant(std::int32_t v) : value_(v) {}
  Variant(WordBool v) : value_(v) {}
  Variant(bool v) : value_(WordBool::from(v)) {}
  Variant(WideString v) : value_(std::move(v)) {}
  Variant(const char16_t* v) : value_(WideString(v)) {}
  Variant(ByteArray v) : value_(std::move(v)) {}
  Variant(StringArray v) : value_(std::move(v)) {}
  Variant(VariantArray v) : value_(std::move(v)) {}
  Variant(ComPtr<IUnknown> v) : value_(std::move(v)) {}

  VarType type() const { return static_cast<VarType>(value_.index()); }
  bool isEmpty() const { return type() == VarType::Empty; }
  bool isNull() const { return type() == VarType::Null; }
  bool isEmptyOrNull() const { return isEmpty() || isNull(); }
  bool isArray() const;

  // Typed access; each throws com::Exception when the variant holds another type.
  std::int32_t asInt32() const;
  bool asBool() const;  // WordBool or Int32 (non-zero is true)
  const WideString& asString() const;
  const ByteArray& asByteArray() const;
  const StringArray& asStringArray() const;
  const VariantArray& asVariantArray() const;
  ComPtr<IUnknown> asUnknown() const;

  // The value as text, as an automation conversion does: integers in decimal,
  // booleans "True"/"False", empty and null as "". Arrays cannot be converted.
  WideString toWideString() const;
  // The elements of any array kind, each converted to text.
  std::vector<WideString> arrayToStrings() const;

  friend bool operator==(const Variant&, const Variant&);

 private:
  std::variant<std::monostate, Null, std::int32_t, WordBool, WideString, ByteArray, StringArray,
               VariantArray, ComPtr<IUnknown>>
      value_;
};

const char* VarTypeName(VarType type);

}  // namespace pelmora::com
