/*
 * Holds the signature table for manager slots 7 to 37 and the helpers that convert between a
 * call's full parameter list and the shorter value lists that requests and answers carry. Sending
 * uses SentValues and receiving the answer uses MergeAnswered; the receiving side rebuilds a full
 * list with ExpandSent and replies with AnsweredValues. Every value taken from the wire goes
 * through Coerce, so it ends up with its parameter's declared type or raises DISP_E_TYPEMISMATCH.
 * FindSlot indexes the table by offset, so the table's entries must stay in slot order with no
 * gaps.
 */
#include "common/PlmServerSlots.h"

#include <array>

#include "platform/com/Exception.h"

namespace pelmora {

namespace {

using D = ParamDirection;
using T = ParamType;

// Position in each array decides where a value goes on the wire, so reordering entries changes the
// message layout. For example, LookupProfileValue sends its six In and three InOut values (9 in
// all) and receives its three InOut and three Out values (6 in all).
constexpr ParamSpec kLookupProfileValue[] = {
    {"profile", D::In, T::Text},          {"tag", D::In, T::Text},          {"type", D::In, T::Text},
    {"name", D::In, T::Text},             {"url", D::In, T::Text},          {"suggestedField", D::In, T::Text},
    {"profileField", D::InOut, T::Text},
    {"valueKind", D::InOut, T::Int},      {"value", D::InOut, T::Text},     {"alternatives", D::Out, T::Text},
    {"found", D::Out, T::Bool},           {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kGetProfiles[] = {{"names", D::Out, T::Any}, {"active", D::Out, T::Text}};
constexpr ParamSpec kGetProfileFields[] = {{"fields", D::Out, T::Any}, {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kSelectProfile[] = {{"name", D::In, T::Text}};
constexpr ParamSpec kOpenManager[] = {{"text", D::In, T::Text}, {"key", D::In, T::Text}, {"name", D::In, T::Text}};
constexpr ParamSpec kListRecords[] = {{"key", D::In, T::Text}, {"lines", D::Out, T::Any},
                                      {"suggestedName", D::Out, T::Text}};
constexpr ParamSpec kRemoveRecord[] = {{"key", D::In, T::Text}, {"name", D::In, T::Text},
                                       {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kLogin[] = {{"password", D::In, T::Text}};
constexpr ParamSpec kIsLoggedIn[] = {{"loggedIn", D::Out, T::Bool}};
constexpr ParamSpec kMakeDefault[] = {{"key", D::In, T::Text}, {"name", D::In, T::Text},
                                      {"profile", D::In, T::Text}, {"allProfiles", D::In, T::Bool}};
constexpr ParamSpec kPutSynonym[] = {{"profileField", D::In, T::Text}, {"synonym", D::In, T::Text},
                                     {"kind", D::In, T::Int}};
constexpr ParamSpec kGetCardInfo[] = {{"cardNumber", D::In, T::Int}, {"caption", D::Out, T::Text},
                                      {"text", D::Out, T::Text}};
constexpr ParamSpec kGetPageInfo[] = {{"key", D::In, T::Text}, {"caption", D::Out, T::Text},
                                      {"text", D::Out, T::Text}};
constexpr ParamSpec kMatchPage[] = {{"key", D::In, T::Text},          {"formSet", D::In, T::Any},
                                    {"matches", D::Out, T::Any},      {"defaultSet", D::Out, T::Text},
                                    {"defaultCard", D::Out, T::Text}, {"found", D::Out, T::Bool}};
constexpr ParamSpec kPutFieldValue[] = {{"reserved", D::In, T::Int}, {"profileField", D::In, T::Text},
                                        {"value", D::In, T::Text}, {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kGetViewMode[] = {{"viewMode", D::Out, T::Int}};
constexpr ParamSpec kGetAdvertising[] = {{"request", D::In, T::Any}, {"reply", D::Out, T::Any}};
constexpr ParamSpec kFetchFormSet[] = {{"key", D::In, T::Text}, {"name", D::In, T::Text}, {"url", D::In, T::Text},
                                       {"formSet", D::Out, T::Any}, {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kSaveFormCard[] = {{"key", D::In, T::Text},     {"name", D::In, T::Text},
                                       {"url", D::In, T::Text},     {"formSet", D::In, T::Any},
                                       {"saved", D::Out, T::Bool},  {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kFindFormCard[] = {{"key", D::In, T::Text}, {"formSet", D::In, T::Any},
                                       {"name", D::Out, T::Text}};
constexpr ParamSpec kFindRecord[] = {{"kind", D::In, T::Int}, {"key", D::In, T::Text}, {"data", D::In, T::Any},
                                     {"name", D::Out, T::Text}};
constexpr ParamSpec kSaveRecord[] = {{"kind", D::In, T::Int},     {"key", D::In, T::Text},
                                     {"name", D::In, T::Text},    {"url", D::In, T::Text},
                                     {"data", D::In, T::Any},     {"saved", D::Out, T::Bool},
                                     {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kGetPageRecords[] = {{"kind", D::In, T::Int}, {"key", D::In, T::Text},
                                         {"names", D::Out, T::Any}, {"defaultName", D::Out, T::Text}};
constexpr ParamSpec kFetchRecord[] = {{"kind", D::In, T::Int},  {"key", D::In, T::Text},   {"name", D::In, T::Text},
                                      {"url", D::In, T::Text},  {"data", D::Out, T::Any},  {"needLogin", D::Out, T::Bool}};
constexpr ParamSpec kGetLexicon[] = {{"lexicon", D::Out, T::Any}};
constexpr ParamSpec kTranslateCaptions[] = {{"captions", D::In, T::Any}, {"translated", D::Out, T::Any}};
constexpr ParamSpec kGetSettings[] = {{"packed", D::Out, T::Int}};
constexpr ParamSpec kSetDefaultSettings[] = {{"packed", D::In, T::Int}};
constexpr ParamSpec kPutFieldValues[] = {{"values", D::In, T::Text}};

// Entry k must have slot kFirstSlot + k, because FindSlot(int) indexes by offset and never reads
// the slot field. The size 31 equals kLastSlot - kFirstSlot + 1. Logout and NotifyPageChange have
// empty spans, so their requests and answers carry no values.
constexpr std::array<SlotInfo, 31> kSlots = {{
    {7, "LookupProfileValue", kLookupProfileValue},
    {8, "GetProfiles", kGetProfiles},
    {9, "GetProfileFields", kGetProfileFields},
    {10, "SelectProfile", kSelectProfile},
    {11, "OpenManager", kOpenManager},
    {12, "ListRecords", kListRecords},
    {13, "RemoveRecord", kRemoveRecord},
    {14, "Login", kLogin},
    {15, "Logout", {}},
    {16, "IsLoggedIn", kIsLoggedIn},
    {17, "MakeDefault", kMakeDefault},
    {18, "PutSynonym", kPutSynonym},
    {19, "GetCardInfo", kGetCardInfo},
    {20, "GetPageInfo", kGetPageInfo},
    {21, "MatchPage", kMatchPage},
    {22, "PutFieldValue", kPutFieldValue},
    {23, "NotifyPageChange", {}},
    {24, "GetViewMode", kGetViewMode},
    {25, "GetAdvertising", kGetAdvertising},
    {26, "FetchFormSet", kFetchFormSet},
    {27, "SaveFormCard", kSaveFormCard},
    {28, "FindFormCard", kFindFormCard},
    {29, "FindRecord", kFindRecord},
    {30, "SaveRecord", kSaveRecord},
    {31, "GetPageRecords", kGetPageRecords},
    {32, "FetchRecord", kFetchRecord},
    {33, "GetLexicon", kGetLexicon},
    {34, "TranslateCaptions", kTranslateCaptions},
    {35, "GetSettings", kGetSettings},
    {36, "SetDefaultSettings", kSetDefaultSettings},
    {37, "PutFieldValues", kPutFieldValues},
}};

// Marked noreturn so that a switch case in Coerce can end in this call without falling into the
// next case.
[[noreturn]] void Mismatch(const char* what) {
  throw com::OleException(what, com::DISP_E_TYPEMISMATCH);
}

}  // namespace

// Counts the In and InOut parameters, which is the exact length of a request's value list.
// AnsweredCount below counts the Out and InOut parameters for an answer.
std::size_t SlotInfo::SentCount() const {
  std::size_t n = 0;
  for (const auto& p : params) n += p.sent() ? 1 : 0;
  return n;
}

std::size_t SlotInfo::AnsweredCount() const {
  std::size_t n = 0;
  for (const auto& p : params) n += p.answered() ? 1 : 0;
  return n;
}

// Checks the range before indexing, so slots below 7 or above 37 give null. For example, slot 16
// maps to kSlots[16 - 7] = kSlots[9], which is IsLoggedIn.
const SlotInfo* FindSlot(std::int32_t slot) {
  if (slot < kFirstSlot || slot > kLastSlot) return nullptr;
  return &kSlots[static_cast<std::size_t>(slot - kFirstSlot)];
}

// Scans linearly and compares names case-sensitively.
const SlotInfo* FindSlot(std::string_view name) {
  for (const auto& s : kSlots) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::span<const SlotInfo> AllSlots() { return kSlots; }

// Text becomes an empty string, Int becomes 0 and Bool becomes false. Any gets a
// default-constructed Variant.
com::Variant DefaultValue(ParamType type) {
  switch (type) {
    case ParamType::Text: return com::Variant(com::WideString());
    case ParamType::Int: return com::Variant(std::int32_t{0});
    case ParamType::Bool: return com::Variant(false);
    case ParamType::Any: break;
  }
  return {};
}

com::Variant Coerce(const com::Variant& value, ParamType type) {
  using com::VarType;
  // Empty or null values are checked before the type, so an omitted value of any declared type
  // never raises; it becomes the default instead.
  if (value.isEmptyOrNull()) return DefaultValue(type);
  switch (type) {
    case ParamType::Text:
      if (value.type() != VarType::String) Mismatch("a text was expected");
      return value;
    case ParamType::Int:
      if (value.type() == VarType::Int32) return value;
      // A Bool is accepted where an integer is expected: true becomes -1, the WordBool value of
      // true, and false becomes 0.
      if (value.type() == VarType::Bool) return com::Variant(std::int32_t{value.asBool() ? -1 : 0});
      Mismatch("an integer was expected");
    case ParamType::Bool:
      // An Int32 is accepted for a Bool parameter and converted through asBool.
      if (value.type() == VarType::Bool || value.type() == VarType::Int32) return com::Variant(value.asBool());
      Mismatch("a boolean was expected");
    case ParamType::Any: break;
  }
  return value;
}

namespace {

// Walks only as far as the shorter of the two lists and keeps their order. Parameters missing from
// the end of `params` are therefore left out without any error.
std::vector<com::Variant> Pick(const SlotInfo& info, const std::vector<com::Variant>& params, bool sent) {
  std::vector<com::Variant> out;
  for (std::size_t i = 0; i < info.params.size() && i < params.size(); ++i) {
    if ((sent ? info.params[i].sent() : info.params[i].answered())) out.push_back(params[i]);
  }
  return out;
}

}  // namespace

std::vector<com::Variant> SentValues(const SlotInfo& info, const std::vector<com::Variant>& params) {
  return Pick(info, params, true);
}

std::vector<com::Variant> AnsweredValues(const SlotInfo& info, const std::vector<com::Variant>& params) {
  return Pick(info, params, false);
}

// Checks the count first, then goes through the table and takes sent values in order for In and
// InOut parameters; Out parameters get defaults. For example, IsLoggedIn expands an empty list to
// {false}. Coerce may still raise on a value of the wrong type.
std::vector<com::Variant> ExpandSent(const SlotInfo& info, const std::vector<com::Variant>& sent) {
  if (sent.size() != info.SentCount()) {
    throw com::OleException("wrong number of arguments for " + std::string(info.name), com::DISP_E_BADPARAMCOUNT);
  }
  std::vector<com::Variant> params;
  std::size_t next = 0;
  for (const auto& p : info.params) {
    params.push_back(p.sent() ? Coerce(sent[next++], p.type) : DefaultValue(p.type));
  }
  return params;
}

// Both counts are checked before anything is written, so a wrong count leaves `params` untouched.
// A Coerce failure partway through, however, leaves the earlier answered entries already
// overwritten. In parameters keep the caller's values.
void MergeAnswered(const SlotInfo& info, const std::vector<com::Variant>& answered,
                   std::vector<com::Variant>& params) {
  if (answered.size() != info.AnsweredCount() || params.size() != info.params.size()) {
    throw com::OleException("wrong number of values answered for " + std::string(info.name),
                            com::DISP_E_BADPARAMCOUNT);
  }
  std::size_t next = 0;
  for (std::size_t i = 0; i < info.params.size(); ++i) {
    if (info.params[i].answered()) params[i] = Coerce(answered[next++], info.params[i].type);
  }
}

}  // namespace pelmora
