// IPMAgent by member number: the late-bound side of the dual interface.
// In-parameters come first, then out-parameters as by-reference arguments;
// a property's value is the call's result (get) or its one argument (put).
#include <array>
#include <string_view>

#include "platform/com/Exception.h"
#include "toolbar/PMAgentUnit.h"

namespace pelmora {

namespace {

using com::DISPID;
using com::Variant;

// Pairs a member name with its DISPID so GetIDOfName can look it up.
struct NamedMember {
  std::u16string_view Name;
  DISPID Id;
};

// Searched in order by GetIDOfName; each DISPID in pmagent appears once.
constexpr std::array<NamedMember, 9> kMembers{
    {{u"Window", pmagent::kWindow},
     {u"ActionCount", pmagent::kActionCount},
     {u"GetActionData", pmagent::kGetActionData},
     {u"ExecuteAction", pmagent::kExecuteAction},
     {u"SubActionCount", pmagent::kSubActionCount},
     {u"ExecuteSubAction", pmagent::kExecuteSubAction},
     {u"GUIActive", pmagent::kGUIActive},
     {u"GetActionState", pmagent::kGetActionState},
     {u"GetSubActionState", pmagent::kGetSubActionState}}};

// Only ASCII A–Z are lowered, by adding 32 (u'G' 71 becomes u'g' 103). Every other character,
// including non-ASCII letters, compares unchanged.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Lengths are compared first so the loop can index both views with the same i. For example,
// "actioncount" matches "ActionCount".
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// A caller may pass a null result; the value is then discarded.
void SetResult(Variant* result, Variant value) {
  if (result) *result = std::move(value);
}

}  // namespace

// A null id returns E_POINTER before any search. The first case-insensitive match sets its DISPID
// and returns S_OK; no match sets DISPID_UNKNOWN and returns DISP_E_UNKNOWNNAME.
HRESULT TPMAgent::GetIDOfName(const std::u16string& name, DISPID* id) {
  if (!id) return com::E_POINTER;
  for (const NamedMember& member : kMembers) {
    if (SameName(member.Name, name)) {
      *id = member.Id;
      return com::S_OK;
    }
  }
  *id = com::DISPID_UNKNOWN;
  return com::DISP_E_UNKNOWNNAME;
}

// Each case checks the argument count first and returns DISP_E_BADPARAMCOUNT on a mismatch. It
// then calls the typed member and returns that member's HRESULT unchanged, writing results back
// even when the member failed.
HRESULT TPMAgent::Invoke(DISPID id, std::span<Variant> args, Variant* result) {
  auto count = [&](std::size_t wanted) { return args.size() == wanted; };
  try {
    switch (id) {
      case pmagent::kWindow: {
        // Window is a property: one argument means put, none means get. An empty or null argument
        // puts nullptr.
        if (count(1))
          return put_Window(args[0].isEmptyOrNull() ? nullptr : args[0].asUnknown().get());
        if (!count(0)) return com::DISP_E_BADPARAMCOUNT;
        com::ComPtr<com::IUnknown> window;
        HRESULT hr = get_Window(&window);
        // A null window comes back as an empty Variant rather than a Variant holding a null
        // interface.
        SetResult(result, window ? Variant(window) : Variant());
        return hr;
      }
      case pmagent::kActionCount: {
        if (!count(0)) return com::DISP_E_BADPARAMCOUNT;
        std::int32_t value = 0;
        HRESULT hr = get_ActionCount(&value);
        SetResult(result, value);
        return hr;
      }
      case pmagent::kGetActionData: {
        if (!count(4)) return com::DISP_E_BADPARAMCOUNT;
        PMActionType type = atButton;
        WideString icon, gray;
        HRESULT hr = GetActionData(args[0].asInt32(), &type, &icon, &gray);
        // Out-values go back into the by-reference slots args[1..3] in parameter order; result is
        // left untouched.
        args[1] = static_cast<std::int32_t>(type);
        args[2] = icon;
        args[3] = gray;
        return hr;
      }
      case pmagent::kExecuteAction:
        if (!count(1)) return com::DISP_E_BADPARAMCOUNT;
        return ExecuteAction(args[0].asInt32());
      case pmagent::kSubActionCount: {
        if (!count(1)) return com::DISP_E_BADPARAMCOUNT;
        std::int32_t value = 0;
        HRESULT hr = get_SubActionCount(args[0].asInt32(), &value);
        SetResult(result, value);
        return hr;
      }
      case pmagent::kExecuteSubAction:
        if (!count(2)) return com::DISP_E_BADPARAMCOUNT;
        return ExecuteSubAction(args[0].asInt32(), args[1].asInt32());
      case pmagent::kGUIActive: {
        // GUIActive follows the same property rule as Window: one argument puts, none gets.
        if (count(1)) return put_GUIActive(WordBool::from(args[0].asBool()));
        if (!count(0)) return com::DISP_E_BADPARAMCOUNT;
        WordBool value;
        HRESULT hr = get_GUIActive(&value);
        SetResult(result, value);
        return hr;
      }
      case pmagent::kGetActionState: {
        if (!count(5)) return com::DISP_E_BADPARAMCOUNT;
        WideString caption, hint;
        WordBool enabled, checked;
        HRESULT hr = GetActionState(args[0].asInt32(), &caption, &hint, &enabled, &checked);
        // args[0] stays the index; the four outputs fill args[1..4].
        args[1] = caption;
        args[2] = hint;
        args[3] = enabled;
        args[4] = checked;
        return hr;
      }
      case pmagent::kGetSubActionState: {
        if (!count(4)) return com::DISP_E_BADPARAMCOUNT;
        WideString caption, hint;
        HRESULT hr = GetSubActionState(args[0].asInt32(), args[1].asInt32(), &caption, &hint);
        args[2] = caption;
        args[3] = hint;
        return hr;
      }
      // Any DISPID not handled above, such as one absent from pmagent, returns
      // DISP_E_MEMBERNOTFOUND.
      default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
  } catch (const com::Exception&) {
    // An argument of the wrong type.
    return com::DISP_E_TYPEMISMATCH;
  }
}

}  // namespace pelmora
