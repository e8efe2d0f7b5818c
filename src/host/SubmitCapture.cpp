#include "host/SubmitCapture.h"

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
    if (!request.is_null() || args.size() <= kCancelArgument) return com::Variant();
    const com::Variant& post = args[kPostDataArgument];
    bool isPost = post.type() == com::VarType::ByteArray;
    request = {{"method", isPost ? "POST" : "GET"},
               {"url", WideToJson(args[kUrlArgument].toWideString())},
               {"body", isPost ? std::string(post.asByteArray().bytes.begin(),
                                             post.asByteArray().bytes.end())
                               : std::string()}};
    args[kCancelArgument] = com::Variant(true);
    return com::Variant();
  });
  sink->Connect(com::ComPtr<com::IUnknown>(browser.get()));
  try {
    submit();
    if (request.is_null()) settle();
  } catch (...) {
    sink->Disconnect();
    throw;
  }
  sink->Disconnect();
  if (request.is_null()) return {{"notice", "The page sent no request"}};
  return request;
}

void PrintSubmission(const Json& submission) {
  if (submission.contains("notice")) {
    std::cout << "not submitted: " << submission["notice"].get<std::string>() << "\n";
    return;
  }
  std::cout << "submitted form " << submission.value("formId", 0) << "\n  "
            << submission["method"].get<std::string>() << " "
            << submission["url"].get<std::string>() << "\n";
  if (!submission["body"].get<std::string>().empty()) {
    std::cout << "  body: " << submission["body"].get<std::string>() << "\n";
  }
}

}  // namespace pelmora::host
