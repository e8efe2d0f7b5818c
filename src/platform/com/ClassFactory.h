#pragma once
// Class factories: the object through which a client creates instances of a
// class, and the registry entries that let clients find the class.
//
// A class is registered under HKEY_CLASSES_ROOT as
//
//   CLSID\{CLSID}                     @=description
//     InprocServer32                  @=module file, "ThreadingModel"=...
//     ProgID                          @=<server>.<class name>
//   <server>.<class name>             @=description
//     Clsid                           @={CLSID}
//
// and a class of a type library also gets CLSID\{CLSID}\Version and \TypeLib.
#include <functional>
#include <string>

#include "platform/com/Object.h"
#include "platform/com/RegistryTree.h"
#include "platform/com/TypeLibrary.h"

namespace pelmora::com {

class IClassFactory : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{00000001-0000-0000-C000-000000000046}");
  using Base = IUnknown;

  // Creates one object and answers its interface `iid`. CLASS_E_NOAGGREGATION
  // when `outer` is set: the module's objects are never aggregated.
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  // Keeps the module loaded while a client holds a lock, without any object.
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Internal classes are served but never registered.
enum class Instancing { Internal, SingleInstance, MultiInstance };
// Single writes no "ThreadingModel" value.
enum class ThreadingModel { Single, Apartment, Free, Both, Neutral };

// What every class of a module registers under.
struct ServerInfo {
  std::string serverName;  // the first part of every ProgID
  std::string modulePath;  // the module's full file name
};

class TComObjectFactory : public Object<IClassFactory> {
 public:
  using Creator = std::function<ComPtr<IUnknown>()>;

  TComObjectFactory(const CLSID& clsid, std::string className, std::string description,
                    Instancing instancing, ThreadingModel threading, Creator create);

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override;
  HRESULT LockServer(bool lock) override;

  const CLSID& classId() const { return clsid_; }
  const std::string& className() const { return className_; }
  const std::string& description() const { return description_; }
  // Internal classes are served but leave no trace in the registry.
  bool registrable() const { return instancing_ != Instancing::Internal; }
  std::string ProgId(const ServerInfo& server) const;
  // "CLSID\{...}", below HKEY_CLASSES_ROOT.
  std::string ClassKey() const;

  // Writes the class's entries, or removes them. Throws com::Exception when
  // a step fails; steps already done stay done.
  virtual void UpdateRegistry(RegistryTree& registry, const ServerInfo& server, bool registering);

 protected:
  // A step that may find its key missing or unusable: it is then skipped.
  template <class Step>
  static void Quietly(Step&& step) {
    try {
      step();
    } catch (const std::exception&) {
    }
  }

 private:
  void RegisterClass(RegistryTree& registry, const ServerInfo& server) const;
  void UnregisterClass(RegistryTree& registry, const ServerInfo& server) const;

  CLSID clsid_;
  std::string className_;
  std::string description_;
  Instancing instancing_;
  ThreadingModel threading_;
  Creator create_;
};

// A factory of a class described by a type library: its name and description
// are the library's coclass, and it registers the library's version and id.
class TTypedComObjectFactory : public TComObjectFactory {
 public:
  // Throws com::Exception when the library has no coclass `clsid`.
  TTypedComObjectFactory(const TypeLibrary& library, const CLSID& clsid, Instancing instancing,
                         ThreadingModel threading, Creator create);

  void UpdateRegistry(RegistryTree& registry, const ServerInfo& server, bool registering) override;

 private:
  Guid libid_;
  std::string version_;
};

const char* ThreadingModelName(ThreadingModel threading);

}  // namespace pelmora::com
