// `pelmora serve-dir DIR`: serves the files of a folder over HTTP on
// 127.0.0.1 until SIGTERM or SIGINT. The demo and the tests run their pages
// through it. A POST to a page answers the page itself, as a site that shows
// its next page after a form was sent.
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "host/CommandRegistry.h"

namespace pelmora::host {

namespace {

namespace fs = std::filesystem;

struct ServeOptions {
  std::string dir;
  int port = 0;
  std::string portFile;
};

// The file a request path names inside the served folder, or none: paths
// that climb out of it (.., links) are refused.
std::optional<fs::path> FileOf(const fs::path& root, const std::string& path) {
  fs::path relative = fs::path(path).relative_path();
  if (relative.empty() || path.back() == '/') relative /= "index.html";
  for (const auto& step : relative)
    if (step == "..") return std::nullopt;
  std::error_code error;
  fs::path file = fs::canonical(root / relative, error);
  if (error || !fs::is_regular_file(file, error)) return std::nullopt;
  auto [end, ignored] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (end != root.end()) return std::nullopt;
  return file;
}

const char* ContentType(const fs::path& file) {
  auto extension = file.extension();
  if (extension == ".html" || extension == ".htm") return "text/html; charset=utf-8";
  if (extension == ".css") return "text/css";
  return "application/octet-stream";
}

void Answer(const fs::path& root, const httplib::Request& request, httplib::Response& response) {
  auto file = FileOf(root, request.path);
  if (!file) {
    response.status = 404;
    response.set_content("not found", "text/plain");
    return;
  }
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  response.set_content(body.str(), ContentType(*file));
}

void Serve(const ServeOptions& options) {
  std::error_code error;
  fs::path root = fs::canonical(options.dir, error);
  if (error || !fs::is_directory(root)) throw CommandError("not a folder: " + options.dir);
  httplib::Server server;
  auto answer = [root](const httplib::Request& request, httplib::Response& response) {
    Answer(root, request, response);
  };
  server.Get(".*", answer);
  server.Post(".*", answer);
  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) throw CommandError("cannot listen on 127.0.0.1");
  if (!options.portFile.empty()) std::ofstream(options.portFile) << port << "\n";
  std::cout << "serving " << root.string() << " on http://127.0.0.1:" << port << "/" << std::endl;
  // The listener runs on its own thread; this one waits for the signal to stop.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  std::thread listener([&server] { server.listen_after_bind(); });
  int signal = 0;
  sigwait(&stop, &signal);
  server.stop();
  listener.join();
}

void InstallServeDirCommand(CLI::App& app, HostContext&) {
  auto options = std::make_shared<ServeOptions>();
  auto* command = app.add_subcommand(
      "serve-dir", "Serve a folder's files over HTTP on 127.0.0.1 until SIGTERM or SIGINT");
  command->add_option("dir", options->dir, "Folder to serve")->required();
  command->add_option("--port", options->port, "Port (default: any free one)");
  command->add_option("--port-file", options->portFile, "Write the port chosen to FILE");
  command->callback([options] { Serve(*options); });
}

const CommandRegistrar kServeDir{"serve-dir", InstallServeDirCommand};

}  // namespace

}  // namespace pelmora::host
