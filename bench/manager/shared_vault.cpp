// The shared vault on a private PostgreSQL server.
// - BM_SaveToChangeEvent: from a save on one manager until the change event
//   reaches an agent of another manager on the same vault (through that
//   manager's socket, as a browser's agent gets it), as a ratio to a bare
//   NOTIFY round trip (LISTEN on one connection, NOTIFY on another) on the
//   same server in the same run. Goal: ratio <= 3. A bare NOTIFY commits
//   without flushing the server's log (it wrote nothing); a save must wait
//   for that flush, so the same ratio is given too against the least any
//   durable announcement costs: one row written and NOTIFY, committed.
//   BM_SaveToChangeEvent/1 does the same with the server's log flush left
//   out (synchronous_commit off for the vault's database), to show what
//   everything besides that flush costs; saves are not durable there, so it
//   is a measurement only, never a way to run a vault.
// - BM_SaveThroughput: saves per second with 8 managers saving at once on
//   one vault, as a ratio to one manager saving alone on it.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "common/PlmServerEvents.h"
#include "common/PlmServerProxy.h"
#include "manager/CallDispatcher.h"
#include "manager/Catalogue.h"
#include "manager/ManagerService.h"
#include "manager/Postgres.h"
#include "manager/SocketServer.h"
#include "manager/Vault.h"
#include "platform/win/MessageLoop.h"
#include "support/PostgresServer.h"

namespace {

using namespace pelmora;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

struct Manager {
  std::unique_ptr<manager::TVault> vault;
  com::ComPtr<manager::TManagerService> service;
};

class TBench {
 public:
  TBench() {
    auto dir = std::filesystem::temp_directory_path() / ("pelmora-bench-pg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    dir_ = dir.string();
  }
  ~TBench() { std::filesystem::remove_all(dir_); }

  Manager Join(const std::string& name, manager::EventRaiser raise = nullptr) {
    Manager m;
    bool joined = false;
    m.vault = manager::TVault::CreateShared(dir_ + "/" + name + ".db", server_.Address(), "bench",
                                            manager::KdfCost::Minimum(), joined);
    m.service = com::MakeObject<manager::TManagerService>(*m.vault, manager::DefaultDataDir(), std::move(raise));
    return m;
  }
  const test::TPostgresServer& server() const { return server_; }
  const std::string& dir() const { return dir_; }

 private:
  test::TPostgresServer server_;
  std::string dir_;
};

void Save(manager::TManagerService& service, const std::u16string& name, int i) {
  com::WordBool saved, needLogin;
  service.SaveRecord(kRecordMail, u"https://bench.example", name, u"https://bench.example/m",
                     com::Variant(com::ByteArray{0, {static_cast<std::uint8_t>(i), 1, 2, 3}}), saved, needLogin);
}

// From sending the batch until the listener has the notification.
Clock::duration NotifyRoundTrip(manager::TPgConnection& listener, manager::TPgConnection& sender,
                                std::vector<manager::PgStatement> batch) {
  auto start = Clock::now();
  sender.Run(std::move(batch));
  for (;;) {
    pollfd fd{listener.Socket(), POLLIN, 0};
    ::poll(&fd, 1, 1000);
    if (!listener.TakeNotifications().empty()) return Clock::now() - start;
  }
}

void BM_SaveToChangeEvent(benchmark::State& state) {
  if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) return state.SkipWithError(why.c_str());
  TBench bench;
  if (state.range(0) == 1) {
    manager::TPgConnection(bench.server().Address()).Exec("ALTER DATABASE pelmora SET synchronous_commit = off");
  }
  // Both managers listen for changes made elsewhere, as their daemons do.
  std::mutex hereMutex;
  Manager here = bench.Join("here");
  here.vault->store().Listen([&] {
    std::lock_guard lock(hereMutex);
    here.service->NoticeOutsideChanges();
  });
  // The other manager as its daemon runs: one socket for its agents, calls
  // and changes from elsewhere taking turns on the service.
  std::mutex serviceMutex;
  manager::TSocketServer* socket = nullptr;
  Manager there = bench.Join("there", [&](com::DISPID id, std::vector<com::Variant> args) {
    if (socket) socket->Broadcast(id, std::move(args));
  });
  manager::TSocketServer server(bench.dir() + "/there.sock", [&](const Frame& call) {
    std::lock_guard lock(serviceMutex);
    return manager::AnswerCall(*there.service, call);
  });
  socket = &server;
  server.Start();
  there.vault->store().Listen([&] {
    std::lock_guard lock(serviceMutex);
    there.service->NoticeOutsideChanges();
  });
  // Its agent, in this thread.
  win::TMessageLoop loop;
  auto agent = TPlmServerProxy::Connect(bench.dir() + "/there.sock");
  auto events = com::MakeObject<TPelmoraLibIPlmServerEvents>();
  std::optional<Clock::time_point> reached;
  events->OnDatabaseChange = [&] {
    if (!reached) reached = Clock::now();
  };
  events->Connect(agent.query<com::IUnknown>());

  manager::TPgConnection listener(bench.server().Address()), sender(bench.server().Address());
  listener.Exec("LISTEN pelmora_bench");
  sender.Exec("CREATE TABLE pelmora_bench(n bigint)");
  Clock::duration bare{}, durable{}, saving{}, event{};
  int i = 0;
  for (auto _ : state) {
    bare += NotifyRoundTrip(listener, sender, {{"NOTIFY pelmora_bench, '1'", {}}});
    durable += NotifyRoundTrip(listener, sender, {{"BEGIN", {}}, {"INSERT INTO pelmora_bench VALUES(1)", {}},
                                                  {"NOTIFY pelmora_bench, '1'", {}}, {"COMMIT", {}}});
    loop.RunUntilIdle();
    reached.reset();
    // The save runs beside the agent's thread, as on another machine.
    Clock::time_point start, saved;
    std::thread saver([&] {
      std::lock_guard lock(hereMutex);
      start = Clock::now();
      Save(*here.service, u"card", ++i);
      saved = Clock::now();
    });
    bool arrived = loop.RunUntil([&] { return reached.has_value(); }, std::chrono::seconds(10));
    saver.join();
    if (!arrived) return state.SkipWithError("the change event did not reach the other manager's agent");
    saving += saved - start;
    event += *reached - start;
  }
  events->Disconnect();
  there.vault->store().StopListening();
  here.vault->store().StopListening();
  socket = nullptr;
  server.Stop();
  auto ms = [&](Clock::duration d) { return Seconds(d).count() * 1000 / static_cast<double>(state.iterations()); };
  state.counters["notify_round_trip_ms"] = ms(bare);
  state.counters["durable_notify_round_trip_ms"] = ms(durable);
  state.counters["save_call_ms"] = ms(saving);
  state.counters["save_to_event_ms"] = ms(event);
  state.counters["ratio_to_bare_notify"] = Seconds(event).count() / Seconds(bare).count();
  state.counters["ratio_to_durable_notify"] = Seconds(event).count() / Seconds(durable).count();
}

// Saves per second of `managers` managers saving `perManager` records each at once.
double SavesPerSecond(std::vector<Manager>& managers, int perManager) {
  std::vector<std::thread> threads;
  auto start = Clock::now();
  for (std::size_t m = 0; m < managers.size(); ++m) {
    threads.emplace_back([&, m] {
      for (int i = 0; i < perManager; ++i) {
        Save(*managers[m].service, u"m" + std::u16string(1, static_cast<char16_t>(u'a' + m)) + u" " +
                                       std::u16string(1, static_cast<char16_t>(u'a' + i % 20)), i);
      }
    });
  }
  for (auto& t : threads) t.join();
  return static_cast<double>(managers.size() * perManager) / Seconds(Clock::now() - start).count();
}

void BM_SaveThroughput(benchmark::State& state) {
  if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) return state.SkipWithError(why.c_str());
  TBench bench;
  std::vector<Manager> eight;
  for (int m = 0; m < 8; ++m) eight.push_back(bench.Join("m" + std::to_string(m)));
  std::vector<Manager> one;
  one.push_back(bench.Join("alone"));
  double alone = 0, together = 0;
  for (auto _ : state) {
    alone += SavesPerSecond(one, 80);
    together += SavesPerSecond(eight, 40);
  }
  state.counters["saves_per_s_one_manager"] = alone / static_cast<double>(state.iterations());
  state.counters["saves_per_s_eight_managers"] = together / static_cast<double>(state.iterations());
  state.counters["ratio_eight_to_one"] = together / alone;
}

BENCHMARK(BM_SaveToChangeEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SaveThroughput)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
