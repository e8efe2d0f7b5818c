// The round trip of a small manager call (IsLoggedIn through the client
// proxy, the daemon's socket server and the service over a real vault),
// as a ratio to a raw ping-pong of the very same request and answer bytes
// over a Unix socket pair, both measured in the same run. Goal: ratio <= 2.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/ManagerSocket.h"
#include "common/PlmServerProxy.h"
#include "manager/CallDispatcher.h"
#include "manager/Catalogue.h"
#include "manager/ManagerService.h"
#include "manager/SocketServer.h"
#include "manager/Vault.h"

namespace {

using namespace pelmora;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 200;

// Echoes the answer bytes for every request read from `fd`, as the daemon would.
void PingPongPeer(int fd, std::vector<std::uint8_t> answer) {
  TFrameChannel channel(fd);
  Frame request;
  while (channel.Receive(request) == TFrameChannel::ReceiveStatus::Frame) {
    if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size())) return;
  }
}

void BM_SmallCallRoundTrip(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("pelmora-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto vault = manager::TVault::Create((dir / "vault.db").string(), "bench", manager::KdfCost::Minimum());
  auto service = com::MakeObject<manager::TManagerService>(*vault, manager::DefaultDataDir(), nullptr);
  std::mutex serviceMutex;
  std::string socketPath = (dir / "manager.sock").string();
  manager::TSocketServer server(socketPath, [&](const Frame& call) {
    std::lock_guard lock(serviceMutex);
    return manager::AnswerCall(*service, call);
  });
  server.Start();
  auto proxy = TPlmServerProxy::Connect(socketPath);

  // The same bytes the proxy sends and receives for IsLoggedIn.
  Frame call;
  call.callId = 1;
  call.number = 16;
  Frame answer = manager::AnswerCall(*service, call);
  std::vector<std::uint8_t> request = EncodeFrame(call), reply = EncodeFrame(answer);
  int pair[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  std::thread peer(PingPongPeer, pair[1], reply);
  std::vector<std::uint8_t> incoming(reply.size());

  Clock::duration raw{}, managed{};
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      ::send(pair[0], request.data(), request.size(), MSG_NOSIGNAL);
      std::size_t got = 0;
      while (got < incoming.size()) got += static_cast<std::size_t>(::recv(pair[0], incoming.data() + got, incoming.size() - got, 0));
    }
    auto middle = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      com::WordBool in;
      proxy->IsLoggedIn(in);
      benchmark::DoNotOptimize(in);
    }
    auto end = Clock::now();
    raw += middle - start;
    managed += end - middle;
  }
  state.counters["ratio_to_raw_ping_pong"] =
      std::chrono::duration<double>(managed).count() / std::chrono::duration<double>(raw).count();

  ::shutdown(pair[0], SHUT_RDWR);
  peer.join();
  ::close(pair[0]);
  proxy = nullptr;
  server.Stop();
  service = nullptr;
  vault.reset();
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_SmallCallRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
