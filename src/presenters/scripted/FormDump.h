#pragma once
// A readable text picture of a form: one line per control, children
// indented under their parents, with the state a user sees (texts, checks,
// selections, enabled and visible states, focus). List rows are drawn
// through the list's own drawing, so owner-drawn weight and colours show.
// Password edits show their mask, never their text. Made to be kept as a
// golden text beside a test.
#include <string>

#include "platform/forms/Form.h"

namespace pelmora::scripted {

std::string DumpForm(forms::TForm& form);

}  // namespace pelmora::scripted
