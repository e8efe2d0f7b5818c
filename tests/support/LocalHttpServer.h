#pragma once
// A web server for one test on 127.0.0.1 (a free port), serving fixed pages
// from its own thread until it is destroyed.
#include <httplib.h>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace pelmora::test {

class LocalHttpServer {
 public:
  struct Page {
    std::string body;
    std::string contentType = "text/html";
  };

  // Every path not listed answers 404.
  explicit LocalHttpServer(std::map<std::string, Page> pages) : pages_(std::move(pages)) {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      auto it = pages_.find(request.path);
      if (it == pages_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(it->second.body, it->second.contentType);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LocalHttpServer() {
    server_.stop();
    thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // The address of a path on this server ("/a" → "http://127.0.0.1:port/a").
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::map<std::string, Page> pages_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace pelmora::test
