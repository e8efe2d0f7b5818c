#pragma once
// The interface's one style sheet, served from the interface itself.
#include <string>

namespace pelmora::manager::ui {

const std::string& StyleSheet();

}  // namespace pelmora::manager::ui
