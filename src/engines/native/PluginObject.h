#pragma once
// What a frame shows when its page is not HTML (a PDF, a picture), and what
// OBJECT and EMBED elements embed: an object the browser cannot look into.
#include "platform/com/Object.h"

namespace pelmora::native {

class TPluginObject final : public com::Object<com::IUnknown> {};

}  // namespace pelmora::native
