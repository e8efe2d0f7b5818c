#include "module/PelmoraServer.h"

#include <dlfcn.h>

#include <filesystem>

#include "common/ManagerLookup.h"
#include "module/HelperFactoryUnit.h"
#include "module/PelmoraTypeLibrary.h"
#include "module/ToolbarFactoryUnit.h"
#include "platform/com/ClassObjects.h"
#include "platform/com/Exception.h"
#include "toolbar/IEToolBandUnit.h"
#include "toolbar/PMAgentUnit.h"

namespace pelmora {

namespace {

com::TComServer MakeServer() {
  // The windows' agents find a running manager through the running-object
  // look-up of its class, which leads to the manager's socket.
  InstallManagerLookup();
  const com::TypeLibrary& library = PelmoraTypeLibrary();
  com::TComServer server(library);
  server.AddFactory(com::MakeObject<TZrBrowserHelperObjectFactory>());
  server.AddFactory(com::MakeObject<TCorvaneToolbarFactory>(library, TIEToolbar::kBandCaption,
                                                            CATID_DeskBand, true));
  auto agentFactory = com::MakeObject<com::TTypedComObjectFactory>(
      library, CLASS_PMAgent, com::Instancing::MultiInstance, com::ThreadingModel::Apartment,
      [] { return com::ComPtr<com::IUnknown>(com::MakeObject<TPMAgent>()); });
  // The toolbar creates its automation object by class id, as any host does.
  com::RegisterClassObject(CLASS_PMAgent, agentFactory);
  server.AddFactory(agentFactory);
  return server;
}

}  // namespace

com::TComServer& PelmoraServer() {
  static com::TComServer server = MakeServer();
  return server;
}

std::string ModuleFileName() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) || !info.dli_fname) {
    throw com::Exception("cannot find the module's own file");
  }
  // The loader keeps the name it was given, which may be relative.
  return std::filesystem::absolute(info.dli_fname).lexically_normal().string();
}

}  // namespace pelmora
