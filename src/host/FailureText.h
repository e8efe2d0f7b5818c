#pragma once
// A failure as the user reads it. Errors raised with a reason (every
// std::runtime_error: a command's, a page's, a form's) say it themselves;
// anything else is a fault of the program, whose what() is only the name
// of the exception ("std::bad_cast"): it is called that, in words.
#include <exception>
#include <string>

namespace pelmora::host {

std::string FailureText(const std::exception& error);

}  // namespace pelmora::host
