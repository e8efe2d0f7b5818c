/*
 * Finds the module file relative to this program's own executable and keeps it loaded with dlopen
 * for the lifetime of a LoadedModule. Entry points are then resolved by name through dlsym. Every
 * failure on these paths becomes a CommandError carrying a readable reason.
 */
#include "host/ModuleLoader.h"

#include <dlfcn.h>

#include <array>

#include "host/CommandRegistry.h"
#include "module/ModuleExports.h"

namespace pelmora::host {

namespace fs = std::filesystem;

fs::path DefaultModulePath() {
  std::error_code error;
  // /proc/self/exe names the running binary however it was started. canonical resolves it to the
  // real file, so the search below is relative to where the binary actually lives.
  fs::path program = fs::canonical("/proc/self/exe", error);
  if (error) throw CommandError("cannot find this program's own file: " + error.message());
  fs::path here = program.parent_path();
  // The candidates are tried in this order. A build tree's module wins over an installed one, and
  // the program's own folder is the last resort.
  const std::array candidates = {here.parent_path() / "module" / kModuleFileName,
                                 here.parent_path() / "lib" / "pelmora" / kModuleFileName,
                                 here / kModuleFileName};
  for (const auto& candidate : candidates) {
    // When exists reports an error it answers false, so an unreadable candidate is passed over
    // like a missing one.
    if (fs::exists(candidate, error)) return candidate;
  }
  throw CommandError(std::string("no ") + kModuleFileName + " found beside " + program.string() +
                     "; name the module");
}

LoadedModule::LoadedModule(const fs::path& file) : file_(fs::absolute(file)) {
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at the
  // first call. RTLD_LOCAL keeps the module's symbols out of the global namespace.
  handle_ = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw CommandError(std::string("cannot load the module: ") + ::dlerror());
}

LoadedModule::~LoadedModule() { ::dlclose(handle_); }

void* LoadedModule::Symbol(const char* name) const {
  ::dlerror();
  void* symbol = ::dlsym(handle_, name);
  // A null result is reported as a missing entry point, naming both the file and the symbol.
  if (!symbol) throw CommandError(file_.string() + " has no entry point " + name);
  return symbol;
}

}  // namespace pelmora::host
