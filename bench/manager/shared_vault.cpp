// The shared vault on a private PostgreSQL server (run as root: the server
// runs as the postgres user).
// - BM_SaveToChangeEvent: from a save on one manager until another manager
//   on the same vault raises its change event, as a ratio to a bare NOTIFY
//   round trip (LISTEN on one connection, NOTIFY on another) on the same
//   server in the same run. Goal: ratio <= 3.
// - BM_SaveThroughput: saves per second with 8 managers saving at once on
//   one vault, as a ratio to one manager saving alone on it.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "manager/Catalogue.h"
#include "manager/ManagerService.h"
#include "manager/Postgres.h"
#include "manager/Vault.h"
#include "support/PostgresServer.h"

namespace {

using namespace pelmora;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// One manager as the benchmarks use it: a vault and the service built on `*vault`; `service` is
// declared after `vault`, so it is destroyed first.
struct Manager {
  std::unique_ptr<manager::TVault> vault;
  com::ComPtr<manager::TManagerService> service;
};

class TBench {
 public:
  // Each run gets its own temporary directory, named by process id, for the managers' local .db
  // files; every manager still passes the same server address and the same "bench" argument, so
  // they all meet on one server.
  TBench() {
    auto dir = std::filesystem::temp_directory_path() / ("pelmora-bench-pg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    dir_ = dir.string();
  }
  ~TBench() { std::filesystem::remove_all(dir_); }

  // The `joined` result is ignored here; `raise` defaults to null for managers whose events nobody
  // watches.
  Manager Join(const std::string& name, manager::EventRaiser raise = nullptr) {
    Manager m;
    bool joined = false;
    m.vault = manager::TVault::CreateShared(dir_ + "/" + name + ".db", server_.Address(), "bench",
                                            manager::KdfCost::Minimum(), joined);
    m.service = com::MakeObject<manager::TManagerService>(*m.vault, manager::DefaultDataDir(), std::move(raise));
    return m;
  }
  const test::TPostgresServer& server() const { return server_; }

 private:
  test::TPostgresServer server_;
  std::string dir_;
};

// The record's first value byte is `i` cut to 8 bits (300 gives 44), so consecutive saves write
// different bytes.
void Save(manager::TManagerService& service, const std::u16string& name, int i) {
  com::WordBool saved, needLogin;
  service.SaveRecord(kRecordMail, u"https://bench.example", name, u"https://bench.example/m",
                     com::Variant(com::ByteArray{0, {static_cast<std::uint8_t>(i), 1, 2, 3}}), saved, needLogin);
}

// Waits in 1-second polls until the listener holds a notification, with no overall limit; the poll
// result is ignored because the notification check after each wake-up decides.
Clock::duration BareNotify(manager::TPgConnection& listener, manager::TPgConnection& sender) {
  auto start = Clock::now();
  sender.Exec("NOTIFY pelmora_bench, '1'");
  for (;;) {
    pollfd fd{listener.Socket(), POLLIN, 0};
    ::poll(&fd, 1, 1000);
    if (!listener.TakeNotifications().empty()) return Clock::now() - start;
  }
}

void BM_SaveToChangeEvent(benchmark::State& state) {
  if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) return state.SkipWithError(why.c_str());
  TBench bench;
  std::mutex mutex;
  std::condition_variable changed;
  bool seen = false;
  Manager here = bench.Join("here");
  // Only the change event counts; any other dispatch id leaves `seen` untouched.
  Manager there = bench.Join("there", [&](com::DISPID id, std::vector<com::Variant>) {
    if (id != kDispOnDatabaseChange) return;
    std::lock_guard lock(mutex);
    seen = true;
    changed.notify_all();
  });
  // Notifications the store receives reach `there` through `NoticeOutsideChanges`, which is the
  // path to the change event being timed.
  there.vault->store().Listen([&] { there.service->NoticeOutsideChanges(); });
  manager::TPgConnection listener(bench.server().Address()), sender(bench.server().Address());
  // LISTEN runs before the first NOTIFY in the loop; a notification sent before it would never
  // arrive.
  listener.Exec("LISTEN pelmora_bench");

  Clock::duration bare{}, event{};
  int i = 0;
  for (auto _ : state) {
    // The bare round trip is timed in the same iteration as the save, so both figures share the
    // server's load of that moment.
    bare += BareNotify(listener, sender);
    {
      // `seen` is cleared under the lock before the save, so an event from the previous iteration
      // cannot end this wait early.
      std::lock_guard lock(mutex);
      seen = false;
    }
    auto start = Clock::now();
    Save(*here.service, u"card", ++i);
    std::unique_lock lock(mutex);
    // The predicate also covers an event that fires before `wait` starts. There is no timeout: a
    // missing event blocks the benchmark.
    changed.wait(lock, [&] { return seen; });
    event += Clock::now() - start;
  }
  // Stops the listening before `there`, which the callback captures by reference, goes out of
  // scope.
  there.vault->store().StopListening();
  // Both counters are mean milliseconds per iteration: for example, 200 iterations totalling 0.4 s
  // give 2 ms.
  state.counters["notify_round_trip_ms"] = Seconds(bare).count() * 1000 / static_cast<double>(state.iterations());
  state.counters["save_to_event_ms"] = Seconds(event).count() * 1000 / static_cast<double>(state.iterations());
  // A ratio of totals over equal iteration counts equals the ratio of the means.
  state.counters["ratio_to_bare_notify"] = Seconds(event).count() / Seconds(bare).count();
}

// Saves per second of `managers` managers saving `perManager` records each at once.
double SavesPerSecond(std::vector<Manager>& managers, int perManager) {
  // One thread per manager, all started before any is joined, so the time includes thread
  // start-up. Each manager cycles through 20 names: manager 2 at `i` 23 saves "mc d".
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
  // With one manager saving 80 records this counts 80 saves; with eight saving 40 each it counts
  // 320.
  return static_cast<double>(managers.size() * perManager) / Seconds(Clock::now() - start).count();
}

void BM_SaveThroughput(benchmark::State& state) {
  if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) return state.SkipWithError(why.c_str());
  TBench bench;
  std::vector<Manager> eight;
  // All managers join before the loop, so joining is never timed.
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
  // Per-run rates are summed over iterations; the ratio of sums equals the ratio of their means.
  state.counters["ratio_eight_to_one"] = together / alone;
}

BENCHMARK(BM_SaveToChangeEvent)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SaveThroughput)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
