/*
 * Catches a form submission at the browser's BeforeNavigate2 event. It records the method, address
 * and body of the first navigation, then cancels that navigation, so nothing goes out.
 * MaskSubmittedValues and PrintSubmission take the same shape: a {"method", "url", "body"} object,
 * or a {"notice"} object that the masker returns untouched and the printer reports as "not
 * submitted".
 */
#include "host/SubmitCapture.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <iostream>

#include "platform/com/WideText.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"

namespace pelmora::host {

namespace {

// BeforeNavigate2 arguments: browser, URL, flags, target frame, post data,
// headers, cancel.
constexpr std::size_t kUrlArgument = 1;
constexpr std::size_t kPostDataArgument = 4;
constexpr std::size_t kCancelArgument = 6;

}  // namespace

Json CaptureSubmission(const com::ComPtr<dom::IWebBrowser2>& browser,
                       const std::function<void()>& submit, const std::function<void()>& settle) {
  Json request;
  auto sink = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
  sink->Route(dom::DISPID_BEFORENAVIGATE2, [&](std::span<com::Variant> args) {
    // Only the first navigation is recorded and cancelled; later ones pass through. An argument
    // list too short to hold Cancel is ignored.
    if (!request.is_null() || args.size() <= kCancelArgument) return com::Variant();
    const com::Variant& post = args[kPostDataArgument];
    // Post data as a byte array means POST, taking the body from those bytes. Anything else counts
    // as GET with an empty body.
    bool isPost = post.type() == com::VarType::ByteArray;
    request = {{"method", isPost ? "POST" : "GET"},
               {"url", WideToJson(args[kUrlArgument].toWideString())},
               {"body", isPost ? std::string(post.asByteArray().bytes.begin(),
                                             post.asByteArray().bytes.end())
                               : std::string()}};
    // Writing true into the Cancel argument stops the navigation, so the form is never sent.
    args[kCancelArgument] = com::Variant(true);
    return com::Variant();
  });
  // The sink is connected only around submit and settle, so navigations before or after are not
  // caught.
  sink->Connect(com::ComPtr<com::IUnknown>(browser.get()));
  try {
    submit();
    // settle runs only when submit returned without the event having fired yet.
    if (request.is_null()) settle();
  } catch (...) {
    // The sink is disconnected on both the failing and the normal path before returning.
    sink->Disconnect();
    throw;
  }
  sink->Disconnect();
  if (request.is_null()) return {{"notice", "The page sent no request"}};
  return request;
}

namespace {

// A form data name or value as it was before it was encoded ('+' a space).
std::string DecodeFormText(std::string_view text) {
  std::string decoded(text);
  decoded.push_back('\0');
  // The added NUL is for uriparser. It unescapes in place and returns the new end, with URI_TRUE
  // turning '+' into a space and line breaks left alone. For example, "a%20b+c" becomes "a b c",
  // and the resize cuts off the rest.
  const char* end = uriUnescapeInPlaceExA(decoded.data(), URI_TRUE, URI_BR_DONT_TOUCH);
  decoded.resize(static_cast<std::size_t>(end - decoded.data()));
  return decoded;
}

std::size_t Utf8Characters(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts
  // as one.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// name=value pairs joined by '&', the named ones' values masked.
std::string MaskPairs(std::string_view encoded, const std::set<std::string>& names) {
  std::string out;
  std::size_t start = 0;
  // The `<=` lets a trailing '&' or an empty input make one last empty pair. For example, "a=1&"
  // gives "a=1", then '&', then "", so it comes back unchanged.
  while (start <= encoded.size()) {
    auto end = encoded.find('&', start);
    if (end == std::string_view::npos) end = encoded.size();
    auto pair = encoded.substr(start, end - start);
    auto equals = pair.find('=');
    // Names are compared after decoding, but stay encoded in the output. The value becomes one
    // star per decoded character: "pw=a%C3%A9" turns into "pw=**". Pairs without '=' are copied as
    // they are.
    if (equals != std::string_view::npos && names.contains(DecodeFormText(pair.substr(0, equals))))
      out += std::string(pair.substr(0, equals + 1)) +
             std::string(Utf8Characters(DecodeFormText(pair.substr(equals + 1))), '*');
    else
      out += pair;
    if (end < encoded.size()) out += '&';
    start = end + 1;
  }
  return out;
}

}  // namespace

Json MaskSubmittedValues(Json submission, const std::set<std::string>& names) {
  // A notice, or an empty set of names, comes back unchanged.
  if (submission.contains("notice") || names.empty()) return submission;
  submission["body"] = MaskPairs(submission["body"].get<std::string>(), names);
  std::string url = submission["url"].get<std::string>();
  auto query = url.find('?');
  if (query != std::string::npos) {
    auto fragment = url.find('#', query);
    if (fragment == std::string::npos) fragment = url.size();
    // Only the text between '?' and '#' is masked; the fragment is kept verbatim. For example,
    // "/l?pw=ab#x" becomes "/l?pw=**#x".
    url = url.substr(0, query + 1) + MaskPairs(std::string_view(url).substr(query + 1, fragment - query - 1), names) +
          url.substr(fragment);
    submission["url"] = url;
  }
  return submission;
}

void PrintSubmission(const Json& submission) {
  if (submission.contains("notice")) {
    std::cout << "not submitted: " << submission["notice"].get<std::string>() << "\n";
    return;
  }
  // CaptureSubmission sets no formId, so this prints 0 unless one was added to the submission.
  std::cout << "submitted form " << submission.value("formId", 0) << "\n  "
            << submission["method"].get<std::string>() << " "
            << submission["url"].get<std::string>() << "\n";
  if (!submission["body"].get<std::string>().empty()) {
    std::cout << "  body: " << submission["body"].get<std::string>() << "\n";
  }
}

}  // namespace pelmora::host
