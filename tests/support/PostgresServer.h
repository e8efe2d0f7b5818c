#pragma once
// A private PostgreSQL server for one test or benchmark: initdb and pg_ctl
// from Debian's package, run as the `postgres` user (the server refuses
// root) in a temporary directory that user owns. It listens on a Unix
// socket in that directory only (no TCP); the directory is 0700, so only
// its owner and root reach the socket, which is why local connections are
// trusted. Stopped and removed at the end.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/Spawn.h"

namespace pelmora::test {

class TPostgresServer {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

  // Empty when a server can be started here, else why not.
  static std::string Unavailable() {
    if (::geteuid() != 0) return "needs root to run PostgreSQL as its own user";
    if (!::getpwnam("postgres")) return "no postgres user (install the postgresql package)";
    if (!std::filesystem::exists(std::string(kBin) + "/initdb")) return "PostgreSQL 15 is not installed";
    return {};
  }

  TPostgresServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    const passwd* user = ::getpwnam("postgres");
    if (!user || ::chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) throw std::runtime_error("cannot give the directory to postgres");
    AsPostgres({std::string(kBin) + "/initdb", "-D", dir_ + "/data", "-U", "postgres", "--auth=trust", "-E", "UTF8",
                "--no-sync", "--no-instructions"},
               "initdb");
    Start();
    AsPostgres({std::string(kBin) + "/createdb", "-h", dir_, "-U", "postgres", "pelmora"}, "createdb");
  }

  ~TPostgresServer() {
    RunQuietly({std::string(kBin) + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  TPostgresServer(const TPostgresServer&) = delete;
  TPostgresServer& operator=(const TPostgresServer&) = delete;

  std::string Address() const { return "postgresql:///pelmora?host=" + dir_ + "&user=postgres"; }
  const std::string& dir() const { return dir_; }

  void Start() {
    AsPostgres({std::string(kBin) + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-o",
                "-c listen_addresses='' -k " + dir_, "start"},
               "pg_ctl start");
  }
  void Stop() {
    AsPostgres({std::string(kBin) + "/pg_ctl", "-D", dir_ + "/data", "-m", "fast", "-w", "stop"}, "pg_ctl stop");
  }

  // The whole database as pg_dump writes it.
  std::string Dump() const {
    std::string out = dir_ + "/dump.sql";
    int code = WaitProgram(SpawnProgram({"/usr/bin/pg_dump", "-h", dir_, "-U", "postgres", "-f", out, "pelmora"}, dir_ + "/dump.log"));
    if (code != 0) throw std::runtime_error("pg_dump failed");
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs SQL through psql; answers its unaligned output.
  std::string Sql(const std::string& sql) const {
    std::string out = dir_ + "/psql.out";
    int code = WaitProgram(SpawnProgram({"/usr/bin/psql", "-h", dir_, "-U", "postgres", "-d", "pelmora", "-At", "-o", out, "-c", sql},
                                        dir_ + "/psql.log"));
    if (code != 0) throw std::runtime_error("psql failed: " + sql);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void AsPostgres(std::vector<std::string> args, const std::string& what) const {
    if (RunQuietly(std::move(args)) != 0) throw std::runtime_error(what + " failed; see " + dir_ + "/setup.log");
  }
  int RunQuietly(std::vector<std::string> args) const {
    args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    return WaitProgram(SpawnProgram(std::move(args), dir_ + "/setup.log"));
  }

  std::string dir_;
};

}  // namespace pelmora::test
