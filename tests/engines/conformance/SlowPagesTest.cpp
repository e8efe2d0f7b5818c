// A page whose subresources never arrive (an image and an async script from
// a server that does not answer) is described and filled once its document
// was parsed: DocumentComplete comes within a few seconds, not when the
// requests give up.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Serves the page at once and holds every other request until it ends.
class THangingServer {
 public:
  // The constructor registers both handlers, binds a free loopback port, starts listening on its
  // own thread and spins until the server runs, so Url can be used at once.
  THangingServer() {
    server_.Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(
          "<img src='/hang.png'><script async src='/hang.js'></script>"
          "<form action='/send'><input name='q' value='there'></form>",
          "text/html");
    });
    // Every /hang.* request blocks here for up to 60 seconds or until ending_ is set, then answers
    // 404. The predicate keeps spurious wakeups from releasing it early.
    server_.Get("/hang.*", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(60), [this] { return ending_; });
      response.status = 404;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // A port of zero or less means the bind failed, and the fixture cannot run without a server.
    if (port_ <= 0) throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // ending_ is set under the lock before notify_all, so a handler that checks the predicate cannot
  // miss the release. Hung handlers then return at once rather than after their 60-second wait,
  // and stop and join follow.
  ~THangingServer() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::condition_variable released_;
  // Guarded by mutex_; true once the server is being destroyed.
  bool ending_ = false;
  int port_ = 0;
  std::thread thread_;
};

class SlowPages : public ::testing::TestWithParam<host::EngineKind> {
 protected:
  void SetUp() override {
    if (auto reason = EngineSkipReason(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
    page_ = std::make_unique<TEnginePage>(GetParam(), true);
  }
  // Resetting the page here closes it and its pending requests before the fixture's destructor
  // releases and stops the server.
  void TearDown() override { page_.reset(); }

  THangingServer server;
  std::unique_ptr<TEnginePage> page_;
};

TEST_P(SlowPages, APageWhoseSubresourcesHangCompletesOnceParsed) {
  auto url = server.Url("/page");
  auto start = Clock::now();
  page_->Navigate(url);
  // The 20-second idle wait and the 12-second limit both lie far below the handlers' 60-second
  // hold. Passing shows the page completed while its image and script were still outstanding.
  EXPECT_TRUE(page_->engine->WaitUntilIdle(std::chrono::seconds(20)));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(12)) << "the page waited for its images";
  const auto& log = page_->log;
  EXPECT_NE(std::find(log.begin(), log.end(), "DocumentComplete " + url), log.end())
      << ::testing::PrintToString(log);
  auto document = page_->Document();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->ReadyState(), u"complete");
  ASSERT_EQ(document->Forms()->Length(), 1);
  // The form's first item is its only input.
  auto input = document->Forms()->Item(0).query<dom::IHTMLFormElement>()->Item(0);
  auto field = input.query<dom::IHTMLInputElement>();
  EXPECT_EQ(field->Value(), u"there");
  // Setting and reading back the value shows the field can be filled while the subresources still
  // hang.
  field->SetValue(u"filled");
  EXPECT_EQ(field->Value(), u"filled");
}

PELMORA_ON_EVERY_ENGINE(SlowPages);

}  // namespace
}  // namespace pelmora::testing
