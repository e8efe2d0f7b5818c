/*
 * Tests for the generic class factory, the typed factory that takes its names from a type library,
 * the COM server's class-object lookup and unload answer, and the type library decoder.
 * WidgetFactory builds a plain factory for a minimal TWidget class, and Library decodes a small
 * JSON type library that describes the same interface and class ids. The typed factory and the
 * server are both given that library, so the names, versions and threading model that reach the
 * registry can be traced back to it. The tests check return codes, that output pointers are
 * cleared on failure, and the module object count.
 */
#include <gtest/gtest.h>

#include "platform/com/ClassFactory.h"
#include "platform/com/ComServer.h"
#include "platform/com/Exception.h"
#include "platform/com/ModuleCounts.h"
#include "platform/com/RegistryText.h"

namespace com = pelmora::com;

namespace {

class IWidget : public com::IUnknown {
 public:
  static constexpr com::IID kIID = com::Guid::literal("{0F1E2D3C-4B5A-4968-8776-655443322110}");
  using Base = com::IUnknown;
};

// TWidget derives from ModuleObject, so each live instance is counted by
// ModuleCounts::ObjectCount, as the first test checks.
class TWidget : public com::ModuleObject<IWidget> {};

constexpr com::CLSID kWidgetClass = com::Guid::literal("{0F1E2D3C-4B5A-4968-8776-655443322111}");

// The instancing mode is the only thing callers vary; the creator lambda makes a new TWidget on
// each call.
com::ComPtr<com::TComObjectFactory> WidgetFactory(com::Instancing instancing) {
  return com::MakeObject<com::TComObjectFactory>(
      kWidgetClass, "Widget", "A widget", instancing, com::ThreadingModel::Apartment,
      [] { return com::ComPtr<com::IUnknown>(com::MakeObject<TWidget>()); });
}

// The uuids match IWidget::kIID and kWidgetClass, so the typed factory finds its coclass here; the
// version "2.3" is what ends up in the class's Version key.
com::TypeLibrary Library() {
  return com::TypeLibrary::Decode(R"({
    "library": {"name": "Shop", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322112}",
                "version": "2.3", "help": "Shop Library"},
    "interfaces": [{"name": "IWidget", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322110}",
                    "base": "IUnknown"}],
    "coclasses": [{"name": "Widget", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322111}",
                   "help": "Widget Object", "default": "IWidget"}]
  })");
}

}  // namespace

TEST(ClassFactory, CreatesCountedObjectsAndRefusesAggregation) {
  auto factory = WidgetFactory(com::Instancing::MultiInstance);
  // Starting with a non-null value shows that the factory writes the result on both success and
  // failure.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IWidget::kIID, &out), com::S_OK);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(com::ModuleCounts::ObjectCount(), 1);
  static_cast<IWidget*>(out)->Release();
  EXPECT_EQ(com::ModuleCounts::ObjectCount(), 0);

  // An interface the object lacks: nothing is left alive.
  out = reinterpret_cast<void*>(0x1);
  // Asking for an interface the widget lacks must fail and must destroy the object it just made,
  // so the object count stays at 0.
  EXPECT_EQ(factory->CreateInstance(nullptr, com::IClassFactory::kIID, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(com::ModuleCounts::ObjectCount(), 0);

  out = reinterpret_cast<void*>(0x1);
  // Passing any outer object asks for aggregation, which this factory refuses.
  EXPECT_EQ(factory->CreateInstance(factory.get(), IWidget::kIID, &out),
            com::CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IWidget::kIID, nullptr), com::E_POINTER);
}

TEST(ComServer, UnloadsOnlyWithoutLiveObjectsOrLocks) {
  com::TComServer server(Library());
  server.AddFactory(WidgetFactory(com::Instancing::MultiInstance));
  com::ComPtr<com::IClassFactory> factory;
  {
    void* out = nullptr;
    ASSERT_EQ(server.GetClassObject(&kWidgetClass, &com::IClassFactory::kIID, &out), com::S_OK);
    factory = com::ComPtr<com::IClassFactory>::attach(static_cast<com::IClassFactory*>(out));
  }
  // Holding a factory alone does not keep the module loaded.
  EXPECT_EQ(server.CanUnloadNow(), com::S_OK);

  void* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, com::IUnknown::kIID, &object), com::S_OK);
  EXPECT_EQ(server.CanUnloadNow(), com::S_FALSE);
  // The lock keeps the module loaded after the last object is released.
  factory->LockServer(true);
  static_cast<com::IUnknown*>(object)->Release();
  EXPECT_EQ(server.CanUnloadNow(), com::S_FALSE);
  factory->LockServer(false);
  EXPECT_EQ(server.CanUnloadNow(), com::S_OK);
  // An unlock without a lock does not leave the count below zero.
  factory->LockServer(false);
  factory->LockServer(true);
  EXPECT_EQ(server.CanUnloadNow(), com::S_FALSE);
  factory->LockServer(false);
  EXPECT_EQ(server.CanUnloadNow(), com::S_OK);
}

TEST(ComServer, UnknownClassAnswersClassNotAvailableAndNoObject) {
  com::TComServer server(Library());
  server.AddFactory(WidgetFactory(com::Instancing::MultiInstance));
  const com::CLSID unknown = com::Guid::generate();
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(server.GetClassObject(&unknown, &com::IClassFactory::kIID, &out),
            com::CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(0x1);
  // The class is known, but GetClassObject hands out only factory interfaces, not the object's
  // own.
  EXPECT_EQ(server.GetClassObject(&kWidgetClass, &IWidget::kIID, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(server.GetClassObject(&kWidgetClass, &com::IClassFactory::kIID, nullptr),
            com::E_POINTER);
}

TEST(ClassFactory, TypedClassTakesItsNameFromTheLibraryAndInternalClassesStayUnregistered) {
  const com::TypeLibrary library = Library();
  const com::ServerInfo server{library.name, "/opt/shop/libshop.so"};
  com::RegistryTree tree;
  auto typed = com::MakeObject<com::TTypedComObjectFactory>(
      library, kWidgetClass, com::Instancing::MultiInstance, com::ThreadingModel::Both,
      [] { return com::ComPtr<com::IUnknown>(com::MakeObject<TWidget>()); });
  // The ProgID joins the library name and the coclass name: "Shop" and "Widget" give
  // "Shop.Widget".
  EXPECT_EQ(typed->ProgId(server), "Shop.Widget");
  typed->UpdateRegistry(tree, server, true);
  const std::string classKey = "CLSID\\" + kWidgetClass.toString();
  // The class key's default value is the coclass help text, its Version comes from the library
  // version, and ThreadingModel from the factory's threading argument.
  EXPECT_EQ(tree.OpenKey(com::RootKey::ClassesRoot, classKey)->ReadString(""), "Widget Object");
  EXPECT_EQ(tree.OpenKey(com::RootKey::ClassesRoot, classKey + "\\Version")->ReadString(""), "2.3");
  EXPECT_EQ(tree.OpenKey(com::RootKey::ClassesRoot, classKey + "\\InprocServer32")
                ->ReadString("ThreadingModel"),
            "Both");
  typed->UpdateRegistry(tree, server, false);
  EXPECT_EQ(tree.OpenKey(com::RootKey::ClassesRoot, classKey), nullptr);
  EXPECT_EQ(tree.OpenKey(com::RootKey::ClassesRoot, "Shop.Widget"), nullptr);

  // A factory with Internal instancing writes nothing to the registry.
  WidgetFactory(com::Instancing::Internal)->UpdateRegistry(tree, server, true);
  EXPECT_EQ(tree.OpenKey(com::RootKey::ClassesRoot, classKey), nullptr);

  const com::CLSID undescribed = com::Guid::generate();
  // A typed factory for a class that the library doesn't describe throws as it is built, before
  // its creator would ever be used.
  EXPECT_THROW(com::TTypedComObjectFactory(library, undescribed, com::Instancing::MultiInstance,
                                           com::ThreadingModel::Apartment, nullptr),
               com::Exception);
}

TEST(ComServer, RegistrationThatCannotWriteTheRegistryAnswersFail) {
  com::TComServer server(Library());
  server.AddFactory(WidgetFactory(com::Instancing::MultiInstance));
  // A registry path under /dev/null can't be written, and the server answers E_FAIL instead of
  // throwing.
  EXPECT_EQ(server.UpdateRegistry(true, "/opt/shop/libshop.so", "/dev/null/registry"), com::E_FAIL);
}

TEST(TypeLibrary, RejectsDescriptionsThatDoNotDescribeALibrary) {
  // In order: empty text, JSON that is not an object, a uuid that doesn't parse, a version without
  // a minor part, a coclass whose default interface is not declared, and a member of kind "event".
  const char* cases[] = {
      "",
      "[]",
      R"({"library": {"name": "L", "uuid": "not-a-guid", "version": "1.0"}})",
      R"({"library": {"name": "L", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322112}", "version": "1"}})",
      R"({"library": {"name": "L", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322112}", "version": "1.0"},
          "coclasses": [{"name": "C", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322111}",
                         "default": "IMissing"}]})",
      R"({"library": {"name": "L", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322112}", "version": "1.0"},
          "interfaces": [{"name": "I", "uuid": "{0F1E2D3C-4B5A-4968-8776-655443322110}", "base": "IUnknown",
                          "members": [{"name": "M", "dispid": 1, "kind": "event"}]}]})",
  };
  for (const char* text : cases)
    EXPECT_THROW(com::TypeLibrary::Decode(text), com::Exception) << text;
}
