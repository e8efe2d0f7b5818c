/*
 * Turns a result code into text for messages: the symbolic name of each code the header defines,
 * otherwise eight upper-case hexadecimal digits.
 */
#include "platform/com/HResult.h"

#include <fmt/format.h>

#include <utility>

namespace pelmora::com {

std::string HResultName(HRESULT hr) {
  // Searched front to back; each code the header defines appears here once, and no two share a
  // value, so the order of entries does not matter.
  static constexpr std::pair<HRESULT, const char*> kNames[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_ABORT, "E_ABORT"},
      {E_FAIL, "E_FAIL"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_ACCESSDENIED, "E_ACCESSDENIED"},
      {E_HANDLE, "E_HANDLE"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
      {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
      {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
      {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
      {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
      {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
      {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
      {MK_E_UNAVAILABLE, "MK_E_UNAVAILABLE"},
      {CO_E_OBJNOTCONNECTED, "CO_E_OBJNOTCONNECTED"},
      {RPC_E_DISCONNECTED, "RPC_E_DISCONNECTED"},
      {RPC_E_SERVERFAULT, "RPC_E_SERVERFAULT"},
      {RPC_E_TIMEOUT, "RPC_E_TIMEOUT"},
      {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION"},
      {CONNECT_E_ADVISELIMIT, "CONNECT_E_ADVISELIMIT"},
      {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
      {TYPE_E_REGISTRYACCESS, "TYPE_E_REGISTRYACCESS"},
  };
  for (const auto& [code, name] : kNames) {
    if (code == hr) return name;
  }
  // Goes through uint32_t so that a failure prints as its bit pattern, e.g. -2147467259 as
  // 0x80004005, not with a minus sign.
  return fmt::format("0x{:08X}", static_cast<std::uint32_t>(hr));
}

}  // namespace pelmora::com
