/*
 * Keeps the type library's description as JSON text, held as a string_view over a literal, and
 * decodes it once into a com::TypeLibrary. The text declares the library with its uuid, version
 * and locale 1033, one enumeration, two interfaces and two coclasses, each coclass naming its
 * default interface. IPMAgent is dual and derives from IDispatch, and each of its members carries
 * a dispid. A property that is both readable and writable appears twice, as propget and propput
 * under one dispid, as Window does with 201 and GUIActive with 208. Parameters marked "out" are
 * results.
 */
#include "module/PelmoraTypeLibrary.h"

#include <string_view>

namespace pelmora {

namespace {

// The identities here are those of toolbar/PelmoraTLB.h.
constexpr std::string_view kDescription = R"json({
  "library": {
    "name": "Pelmora",
    "uuid": "{EAA8A8F1-5CD5-403A-8972-19E8682F8371}",
    "version": "1.0",
    "lcid": 1033,
    "help": "ZrPMHelper Library",
    "imports": ["stdole2"]
  },
  "enums": [
    {"name": "PMActionType", "values": [["atButton", 0], ["atCheck", 1], ["atMenu", 2]]}
  ],
  "interfaces": [
    {
      "name": "IIEToolbar",
      "uuid": "{4E6E79AC-5DA5-4BBC-8E80-F624E53912EB}",
      "base": "IUnknown",
      "help": "Interface for IEToolbar Object"
    },
    {
      "name": "IPMAgent",
      "uuid": "{E6F59998-7A66-4753-9CD4-7391E8D4373C}",
      "base": "IDispatch",
      "help": "Dispatch interface for PMAgent Object",
      "dual": true,
      "oleautomation": true,
      "members": [
        {"name": "Window", "dispid": 201, "kind": "propget",
         "params": [{"name": "Value", "type": "IDispatch", "out": true}]},
        {"name": "Window", "dispid": 201, "kind": "propput",
         "params": [{"name": "Value", "type": "IDispatch"}]},
        {"name": "ActionCount", "dispid": 202, "kind": "propget",
         "params": [{"name": "Value", "type": "int32", "out": true}]},
        {"name": "GetActionData", "dispid": 203, "kind": "method",
         "params": [{"name": "AIndex", "type": "int32"},
                    {"name": "AType", "type": "PMActionType", "out": true},
                    {"name": "AIconName", "type": "BSTR", "out": true},
                    {"name": "AGrayIconName", "type": "BSTR", "out": true}]},
        {"name": "ExecuteAction", "dispid": 204, "kind": "method",
         "params": [{"name": "AIndex", "type": "int32"}]},
        {"name": "SubActionCount", "dispid": 205, "kind": "propget",
         "params": [{"name": "AIndex", "type": "int32"},
                    {"name": "Value", "type": "int32", "out": true}]},
        {"name": "ExecuteSubAction", "dispid": 207, "kind": "method",
         "params": [{"name": "AIndex", "type": "int32"}, {"name": "ASubIndex", "type": "int32"}]},
        {"name": "GUIActive", "dispid": 208, "kind": "propget",
         "params": [{"name": "Value", "type": "VARIANT_BOOL", "out": true}]},
        {"name": "GUIActive", "dispid": 208, "kind": "propput",
         "params": [{"name": "Value", "type": "VARIANT_BOOL"}]},
        {"name": "GetActionState", "dispid": 209, "kind": "method",
         "params": [{"name": "AIndex", "type": "int32"},
                    {"name": "ACaption", "type": "BSTR", "out": true},
                    {"name": "AHint", "type": "BSTR", "out": true},
                    {"name": "AEnabled", "type": "VARIANT_BOOL", "out": true},
                    {"name": "AChecked", "type": "VARIANT_BOOL", "out": true}]},
        {"name": "GetSubActionState", "dispid": 210, "kind": "method",
         "params": [{"name": "AIndex", "type": "int32"}, {"name": "ASubIndex", "type": "int32"},
                    {"name": "ACaption", "type": "BSTR", "out": true},
                    {"name": "AHint", "type": "BSTR", "out": true}]}
      ]
    }
  ],
  "coclasses": [
    {"name": "IEToolbar", "uuid": "{6AD88A66-EAEE-4109-80AD-E8B981AC3A94}",
     "help": "IEToolbar", "default": "IIEToolbar"},
    {"name": "PMAgent", "uuid": "{002E5A69-020C-41F5-B96A-D74012D5CB04}",
     "help": "PMAgent Object", "default": "IPMAgent"}
  ]
})json";

}  // namespace

// The function-local static is decoded on the first call and only once, even when threads call
// together. If Decode throws, the static counts as not yet made and the next call tries again.
const com::TypeLibrary& PelmoraTypeLibrary() {
  static const com::TypeLibrary library = com::TypeLibrary::Decode(kDescription);
  // The reference stays valid for the rest of the program.
  return library;
}

}  // namespace pelmora
