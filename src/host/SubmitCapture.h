#pragma once
// The request a page sends when one of its forms is submitted, caught as the
// browser announces the navigation and stopped there: the command shows what
// would go out without sending it.
#include <functional>
#include <set>
#include <string>

#include "host/JsonText.h"
#include "platform/dom/Browser.h"

namespace pelmora::host {

// Runs submit (which submits a form of the browser's page) and answers
// {"method", "url", "body"} of the navigation it started, or {"notice"} when
// the page sent nothing (a handler refused the submission). `settle` runs
// the window's loop for an engine whose navigation starts later.
Json CaptureSubmission(const com::ComPtr<dom::IWebBrowser2>& browser,
                       const std::function<void()>& submit, const std::function<void()>& settle);
void PrintSubmission(const Json& submission);
// The submission with the values of the named fields masked in its body and
// its address's query (one '*' a character), as output shows a password.
Json MaskSubmittedValues(Json submission, const std::set<std::string>& names);

}  // namespace pelmora::host
