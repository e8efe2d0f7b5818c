#pragma once
// How `pelmora call` reads an operation's in arguments from the command line
// and shows its out values as JSON.
#include <nlohmann/json.hpp>
#include <string>

#include "common/PlmServerSlots.h"

namespace pelmora::host {

// A text, an integer, true or false, or @FILE for a byte-stream variant of
// FILE's bytes, read as the parameter's type asks. Raises CommandError.
com::Variant ParseCallArgument(const std::string& text, const ParamSpec& param);

// The out value as JSON: byte streams decoded by the layout the operation
// gives them (name pairs, form sets, mail data, captions, banner replies),
// other byte streams as hex; `kind` is the call's record kind, 0 if none.
nlohmann::ordered_json OutValueJson(const SlotInfo& info, const ParamSpec& param,
                                    const com::Variant& value, std::int32_t kind);

}  // namespace pelmora::host
