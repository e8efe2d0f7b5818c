#pragma once
// The interfaces of a band: an object that a browser shows in its toolbar
// area, with its own window inside the toolbar's window.
#include <string>

#include "platform/com/OleInterfaces.h"
#include "platform/win/WindowMessages.h"

namespace pelmora::win {

using com::HRESULT;
using com::IID;

class IInputObject : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{68284FAA-6A48-11D0-8C78-00C04FD918B4}");
  using Base = com::IUnknown;
  virtual HRESULT UIActivateIO(bool activate, const MSG* msg) = 0;
  virtual HRESULT HasFocusIO() = 0;
  virtual HRESULT TranslateAcceleratorIO(const MSG* msg) = 0;

 protected:
  ~IInputObject() = default;
};

// The band's site hears where the keyboard focus is.
class IInputObjectSite : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{F1DB8392-7331-11D0-8C99-00A0C92DBFE8}");
  using Base = com::IUnknown;
  virtual HRESULT OnFocusChangeIS(com::IUnknown* object, bool gained) = 0;

 protected:
  ~IInputObjectSite() = default;
};

class IDockingWindow : public com::IOleWindow {
 public:
  static constexpr IID kIID = com::Guid::literal("{012DD920-7B26-11D0-8CA9-00A0C92DBFE8}");
  using Base = com::IOleWindow;
  virtual HRESULT ShowDW(bool show) = 0;
  virtual HRESULT CloseDW(std::uint32_t reserved) = 0;
  virtual HRESULT ResizeBorderDW(const void* border, com::IUnknown* site, bool reserved) = 0;

 protected:
  ~IDockingWindow() = default;
};

// What GetBandInfo fills, by the bits of its mask.
inline constexpr std::uint32_t DBIM_MINSIZE = 0x1;
inline constexpr std::uint32_t DBIM_MAXSIZE = 0x2;
inline constexpr std::uint32_t DBIM_INTEGRAL = 0x4;
inline constexpr std::uint32_t DBIM_ACTUAL = 0x8;
inline constexpr std::uint32_t DBIM_TITLE = 0x10;
inline constexpr std::uint32_t DBIM_MODEFLAGS = 0x20;
inline constexpr std::uint32_t DBIM_BKCOLOR = 0x40;

struct TSize {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(TSize, TSize) = default;
};

struct DESKBANDINFO {
  std::uint32_t dwMask = 0;
  TSize ptMinSize;
  TSize ptMaxSize;
  TSize ptIntegral;
  TSize ptActual;
  std::u16string wszTitle;  // at most 255 characters
  std::uint32_t dwModeFlags = 0;
  std::uint32_t crBkgnd = 0;
};

class IDeskBand : public IDockingWindow {
 public:
  static constexpr IID kIID = com::Guid::literal("{EB0FE172-1A3A-11D0-89B3-00A0C90A90AC}");
  using Base = IDockingWindow;
  virtual HRESULT GetBandInfo(std::uint32_t bandID, std::uint32_t viewMode, DESKBANDINFO* info) = 0;

 protected:
  ~IDeskBand() = default;
};

}  // namespace pelmora::win
