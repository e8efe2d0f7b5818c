#pragma once
// The call signature of every manager operation by slot number: its name and
// its parameters in call order, each with its direction and value type. The
// client and the daemon both read this table, so a request carries exactly the
// in and in-out values and an answer exactly the out and in-out values.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/com/Variant.h"

namespace pelmora {

enum class ParamDirection : std::uint8_t { In, Out, InOut };
// Text, Int32, WordBool, or any variant (byte streams and arrays).
enum class ParamType : std::uint8_t { Text, Int, Bool, Any };

struct ParamSpec {
  std::string_view name;
  ParamDirection direction;
  ParamType type;

  bool sent() const { return direction != ParamDirection::Out; }
  bool answered() const { return direction != ParamDirection::In; }
};

struct SlotInfo {
  std::int32_t slot;
  std::string_view name;
  std::span<const ParamSpec> params;

  std::size_t SentCount() const;
  std::size_t AnsweredCount() const;
};

inline constexpr std::int32_t kFirstSlot = 7;
inline constexpr std::int32_t kLastSlot = 37;

const SlotInfo* FindSlot(std::int32_t slot);
const SlotInfo* FindSlot(std::string_view name);  // exact name
std::span<const SlotInfo> AllSlots();

// The value a parameter holds before anything is written to it.
com::Variant DefaultValue(ParamType type);
// Converts a received value to the parameter's type: empty becomes the
// type's default, an integer passes for a WordBool and back; anything else
// that does not fit raises com::OleException with DISP_E_TYPEMISMATCH.
com::Variant Coerce(const com::Variant& value, ParamType type);

// Splits the full parameter list of a call into the values a request carries,
// and merges an answer's values back into the full list.
std::vector<com::Variant> SentValues(const SlotInfo& info, const std::vector<com::Variant>& params);
std::vector<com::Variant> AnsweredValues(const SlotInfo& info, const std::vector<com::Variant>& params);
// Builds the full list from sent values (outs get their defaults); raises on a wrong count.
std::vector<com::Variant> ExpandSent(const SlotInfo& info, const std::vector<com::Variant>& sent);
void MergeAnswered(const SlotInfo& info, const std::vector<com::Variant>& answered, std::vector<com::Variant>& params);

}  // namespace pelmora
