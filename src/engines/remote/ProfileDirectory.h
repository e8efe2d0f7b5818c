#pragma once
// A browser's private profile directory: a temporary one (removed with this
// object) for tests and automation, or a user's own that stays (made when
// missing, mode 0700).
#include <filesystem>
#include <string>

namespace pelmora::remote {

class TProfileDirectory {
 public:
  // `configured` empty means a temporary directory named after the browser
  // ("chromium"); throws std::runtime_error ("cannot start Chromium: ...")
  // when none can be made.
  TProfileDirectory(const std::string& browser, const std::string& name,
                    std::filesystem::path configured);
  ~TProfileDirectory();
  TProfileDirectory(const TProfileDirectory&) = delete;
  TProfileDirectory& operator=(const TProfileDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // True when the directory goes with this object.
  bool Temporary() const { return temporary_; }

 private:
  std::filesystem::path path_;
  bool temporary_ = false;
};

}  // namespace pelmora::remote
