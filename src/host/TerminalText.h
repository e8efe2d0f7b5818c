#pragma once
// Text bound for the terminal. Much of what the session prints comes from
// pages (titles, addresses, values, the reasons a page could not load), and
// a page may put terminal controls in it: escape sequences that retitle
// the window, clear the screen or fake other lines.
#include <string>
#include <string_view>

namespace pelmora::host {

// The UTF-8 text without its control characters (C0 but new lines and
// tabs, DEL and C1).
std::string TerminalText(std::string_view utf8);

}  // namespace pelmora::host
