/*
 * Decodes the JSON text of a type library into TypeLibrary and its nested records, then looks up
 * classes and interfaces in the result. Required fields are read with at() and optional ones with
 * value() and a default. nlohmann's exceptions for missing fields or wrong types are rethrown as
 * com::Exception with a "type library: " prefix. The header, enums, interfaces and coclasses are
 * all parsed before the default interfaces are checked, so a class may name an interface listed
 * after it.
 */
#include "platform/com/TypeLibrary.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/com/Exception.h"

namespace pelmora::com {

namespace {

using nlohmann::json;

Guid GuidField(const json& object, const char* field) {
  auto text = object.at(field).get<std::string>();
  auto guid = Guid::parse(text);
  // A field that is present but does not parse as a GUID throws here; a missing field throws from
  // at().
  if (!guid) throw Exception(fmt::format("type library: \"{}\" is not a GUID", text));
  return *guid;
}

std::string TextField(const json& object, const char* field) {
  return object.value(field, std::string{});
}

MemberKind ParseKind(const std::string& kind) {
  if (kind == "method") return MemberKind::Method;
  if (kind == "propget") return MemberKind::PropertyGet;
  if (kind == "propput") return MemberKind::PropertyPut;
  throw Exception("type library: unknown member kind \"" + kind + "\"");
}

TypeLibMember ParseMember(const json& entry) {
  TypeLibMember member{entry.at("name").get<std::string>(),
                       entry.at("dispid").get<DISPID>(),
                       ParseKind(entry.at("kind").get<std::string>()),
                       {}};
  // params is optional; each entry needs name and type, and out defaults to false.
  for (const json& param : entry.value("params", json::array())) {
    member.params.push_back({param.at("name").get<std::string>(),
                             param.at("type").get<std::string>(), param.value("out", false)});
  }
  return member;
}

TypeLibInterface ParseInterface(const json& entry) {
  TypeLibInterface result{entry.at("name").get<std::string>(),
                          GuidField(entry, "uuid"),
                          entry.at("base").get<std::string>(),
                          TextField(entry, "help"),
                          entry.value("dual", false),
                          entry.value("oleautomation", false),
                          {}};
  for (const json& member : entry.value("members", json::array())) {
    result.members.push_back(ParseMember(member));
  }
  return result;
}

TypeLibEnum ParseEnum(const json& entry) {
  TypeLibEnum result{entry.at("name").get<std::string>(), {}};
  for (const json& value : entry.at("values")) {
    // Each value is a two-element array of name and number, such as ["Red", 1]. An enum needs a
    // values array even when it has no values.
    result.values.emplace_back(value.at(0).get<std::string>(), value.at(1).get<std::int32_t>());
  }
  return result;
}

void ParseVersion(const std::string& text, TypeLibrary& library) {
  unsigned major = 0, minor = 0;
  char tail = 0;
  // Exactly two conversions must succeed: "1.0" passes, while "1" gives 1 and "1.0b" gives 3, and
  // both fail. Parts above 65535 are rejected before narrowing.
  if (std::sscanf(text.c_str(), "%u.%u%c", &major, &minor, &tail) != 2 || major > 0xFFFF ||
      minor > 0xFFFF) {
    throw Exception("type library: version \"" + text + "\" is not major.minor");
  }
  library.majorVersion = static_cast<std::uint16_t>(major);
  library.minorVersion = static_cast<std::uint16_t>(minor);
}

// Every default interface must be one the library describes.
void CheckReferences(const TypeLibrary& library) {
  for (const auto& coclass : library.coclasses) {
    // Names must match exactly, since FindInterface compares with ==.
    if (!library.FindInterface(coclass.defaultInterface)) {
      throw Exception(fmt::format("type library: class {} names an unknown interface \"{}\"",
                                  coclass.name, coclass.defaultInterface));
    }
  }
}

}  // namespace

TypeLibrary TypeLibrary::Decode(std::string_view text) {
  try {
    json document = json::parse(text);
    const json& head = document.at("library");
    TypeLibrary library;
    library.libid = GuidField(head, "uuid");
    library.name = head.at("name").get<std::string>();
    library.help = TextField(head, "help");
    ParseVersion(head.at("version").get<std::string>(), library);
    // lcid defaults to 0 when absent.
    library.lcid = head.value("lcid", 0u);
    library.imports = head.value("imports", std::vector<std::string>{});
    for (const json& e : document.value("enums", json::array()))
      library.enums.push_back(ParseEnum(e));
    for (const json& i : document.value("interfaces", json::array())) {
      library.interfaces.push_back(ParseInterface(i));
    }
    for (const json& c : document.value("coclasses", json::array())) {
      library.coclasses.push_back({c.at("name").get<std::string>(), GuidField(c, "uuid"),
                                   TextField(c, "help"), c.at("default").get<std::string>()});
    }
    CheckReferences(library);
    return library;
  } catch (const json::exception& e) {
    throw Exception(std::string("type library: ") + e.what());
  }
}

std::string TypeLibrary::VersionText() const {
  // No padding: major 1 and minor 10 give "1.10".
  return fmt::format("{}.{}", majorVersion, minorVersion);
}

const TypeLibCoClass* TypeLibrary::FindCoClass(const CLSID& clsid) const {
  for (const auto& coclass : coclasses) {
    // Linear search; with duplicate ids the first class listed wins.
    if (coclass.clsid == clsid) return &coclass;
  }
  return nullptr;
}

const TypeLibInterface* TypeLibrary::FindInterface(std::string_view name) const {
  for (const auto& entry : interfaces) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace pelmora::com
