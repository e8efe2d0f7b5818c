/*
 * Raises object-model errors as com::OleException carrying the code and a "dom" source tag.
 */
#include "platform/dom/DomError.h"

namespace pelmora::dom {

void ThrowDomError(com::HRESULT code, const std::string& message) {
  throw com::OleException(message, code, "dom");
}

}  // namespace pelmora::dom
