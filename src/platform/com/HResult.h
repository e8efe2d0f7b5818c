/*
 * Result codes are signed 32-bit integers whose top bit marks failure, so Succeeded and Failed are
 * plain sign tests and S_FALSE counts as a success. The failure constants are written as their
 * unsigned bit patterns and converted through MakeCode.
 */
#pragma once
// Result codes of the component layer. Negative values are failures.
#include <cstdint>
#include <string>

namespace pelmora::com {

using HRESULT = std::int32_t;

// Converting a value above INT32_MAX to int32_t wraps modulo 2^32, so 0x80004005 becomes a
// negative number and every E_ constant is a failure.
constexpr HRESULT MakeCode(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
// S_FALSE is non-negative, so Succeeded accepts it; only a comparison with S_OK tells the two
// apart.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeCode(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeCode(0x80004002);
inline constexpr HRESULT E_POINTER = MakeCode(0x80004003);
inline constexpr HRESULT E_ABORT = MakeCode(0x80004004);
inline constexpr HRESULT E_FAIL = MakeCode(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeCode(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeCode(0x80070005);
inline constexpr HRESULT E_HANDLE = MakeCode(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = MakeCode(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeCode(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeCode(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeCode(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeCode(0x80040154);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeCode(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeCode(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeCode(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeCode(0x80020009);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeCode(0x8002000E);
inline constexpr HRESULT MK_E_UNAVAILABLE = MakeCode(0x800401E3);
inline constexpr HRESULT CO_E_OBJNOTCONNECTED = MakeCode(0x800401FD);
inline constexpr HRESULT RPC_E_DISCONNECTED = MakeCode(0x80010108);
inline constexpr HRESULT RPC_E_SERVERFAULT = MakeCode(0x80010105);
// A call that got no answer in time.
inline constexpr HRESULT RPC_E_TIMEOUT = MakeCode(0x8001011F);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeCode(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeCode(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeCode(0x80040202);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeCode(0x8002801C);

// Zero and every positive code succeed; the two tests are exact complements.
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// "E_FAIL" for a named code, else "0x80004005"-style hexadecimal.
std::string HResultName(HRESULT hr);

}  // namespace pelmora::com
