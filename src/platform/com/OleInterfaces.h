#pragma once
// The small container interfaces through which an embedded object finds its
// host: services by identifier, the host's window, the object's site,
// commands, and saving state into a stream.
#include "platform/com/Unknown.h"

namespace pelmora::com {

class IServiceProvider : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{6D5140C1-7436-11CE-8034-00AA006009FA}");
  using Base = IUnknown;
  // The service `service` as interface `iid`; *out null on failure.
  virtual HRESULT QueryService(const Guid& service, const IID& iid, void** out) = 0;

 protected:
  ~IServiceProvider() = default;
};

// The service under which a browser's host offers the browser.
inline constexpr Guid SID_SWebBrowserApp = Guid::literal("{0002DF05-0000-0000-C000-000000000046}");

class IOleWindow : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{00000114-0000-0000-C000-000000000046}");
  using Base = IUnknown;
  // A window handle of platform/win.
  virtual HRESULT GetWindow(std::uintptr_t* window) = 0;
  virtual HRESULT ContextSensitiveHelp(bool enterMode) = 0;

 protected:
  ~IOleWindow() = default;
};

class IObjectWithSite : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
  using Base = IUnknown;
  virtual HRESULT SetSite(IUnknown* site) = 0;
  virtual HRESULT GetSite(const IID& iid, void** out) = 0;

 protected:
  ~IObjectWithSite() = default;
};

// Commands of a container; the band uses it only as a way to its services.
class IOleCommandTarget : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{B722BCCB-4E68-101B-A2BC-00AA00404770}");
  using Base = IUnknown;

 protected:
  ~IOleCommandTarget() = default;
};

class IPersistStream : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{00000109-0000-0000-C000-000000000046}");
  using Base = IUnknown;
  virtual HRESULT GetClassID(CLSID* id) = 0;
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IUnknown* stream) = 0;
  virtual HRESULT Save(IUnknown* stream, bool clearDirty) = 0;
  virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;

 protected:
  ~IPersistStream() = default;
};

}  // namespace pelmora::com
