#pragma once
// Loading the module the way a host does: dlopen, then the entry points by
// name.
#include <filesystem>
#include <string>

namespace pelmora::host {

// The module beside this program: in the build tree (src/module/ next to
// src/host/), installed (lib/pelmora/ next to bin/), or in the same folder.
// Throws CommandError when there is none.
std::filesystem::path DefaultModulePath();

class LoadedModule {
 public:
  // Throws CommandError with the loader's reason when the file cannot be loaded.
  explicit LoadedModule(const std::filesystem::path& file);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const std::filesystem::path& file() const { return file_; }
  // Throws CommandError when the module has no such entry point.
  template <class Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;

  std::filesystem::path file_;
  void* handle_ = nullptr;
};

}  // namespace pelmora::host
