#pragma once
// The outermost level of the helper object: the browser's calls (SetSite,
// the browser and page events) and the agent's callbacks. A failure has been
// reported by the routines it passed and stops here; nothing escapes into
// the browser.
namespace pelmora {

template <class Body>
bool AtHelperEntry(Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace pelmora
