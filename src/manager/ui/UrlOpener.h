#pragma once
// Opens an address or file in the user's browser. The desktop's opener is
// run without a shell, its one argument on its own, and not waited for.
#include <string>

namespace pelmora::manager::ui {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Raises with one line when the opener cannot be started.
  virtual void Open(const std::string& target) = 0;
};

class TDesktopOpener : public IUrlOpener {
 public:
  // $PELMORA_URL_OPENER names another program (tests), else xdg-open.
  TDesktopOpener();
  void Open(const std::string& target) override;

 private:
  std::string program_;
};

}  // namespace pelmora::manager::ui
