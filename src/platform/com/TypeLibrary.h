#pragma once
// A type library: the description of a module's interfaces, classes and
// enumerations that automation clients read. A module carries its library as
// embedded text (JSON, see docs/module.md) and decodes it when loaded.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"

namespace pelmora::com {

struct TypeLibParam {
  std::string name;
  std::string type;  // "int32", "BSTR", "VARIANT_BOOL", "IDispatch" or a type of the library
  bool out = false;
};

enum class MemberKind { Method, PropertyGet, PropertyPut };

struct TypeLibMember {
  std::string name;
  DISPID dispid = DISPID_UNKNOWN;
  MemberKind kind = MemberKind::Method;
  std::vector<TypeLibParam> params;
};

struct TypeLibInterface {
  std::string name;
  IID iid;
  std::string base;  // "IUnknown", "IDispatch" or an interface of the library
  std::string help;
  bool dual = false;
  bool oleAutomation = false;
  std::vector<TypeLibMember> members;  // in slot order
};

struct TypeLibCoClass {
  std::string name;
  CLSID clsid;
  std::string help;
  std::string defaultInterface;
};

struct TypeLibEnum {
  std::string name;
  std::vector<std::pair<std::string, std::int32_t>> values;
};

struct TypeLibrary {
  Guid libid;
  std::string name;  // also the server name in every ProgID of the module
  std::string help;
  std::uint16_t majorVersion = 0;
  std::uint16_t minorVersion = 0;
  std::uint32_t lcid = 0;
  std::vector<std::string> imports;
  std::vector<TypeLibEnum> enums;
  std::vector<TypeLibInterface> interfaces;
  std::vector<TypeLibCoClass> coclasses;

  // Throws com::Exception for text that does not describe a library.
  static TypeLibrary Decode(std::string_view json);

  // "1.0": major and minor version.
  std::string VersionText() const;
  const TypeLibCoClass* FindCoClass(const CLSID& clsid) const;
  const TypeLibInterface* FindInterface(std::string_view name) const;
};

}  // namespace pelmora::com
