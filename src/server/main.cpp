// zirkulon-server: the shared hall of fame. Answers HTTP, keeps everything in PostgreSQL, and
// plays every submitted replay with the game before its result counts.
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "game/replay_file.h"
#include "server/api.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/options.h"
#include "server/worker.h"

namespace net = boost::asio;

namespace {

// How long a starting server waits for its database.
constexpr auto kDatabaseWait = std::chrono::seconds(30);

// The game's program: the one built beside this server, else the one installed with it, found
// from the server's own folder as the game's package and `make install-server` place them.
std::string FindVerifier() {
  std::error_code error;
  // This link names the running program, so the search does not depend on the folder the server
  // was started from.
  const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  if (!error && std::filesystem::exists(folder / "zirkulon")) return folder / "zirkulon";
  return (folder / ZIRKULON_GAME_PROGRAM).lexically_normal();
}

// Tries about every half second. The clock is looked at only after a failure, so at least one
// attempt is made, and past the 30 seconds the last error goes to the caller.
std::unique_ptr<Connection> ConnectWaiting(const std::string& database) {
  const auto until = std::chrono::steady_clock::now() + kDatabaseWait;
  for (;;) {
    try {
      return std::make_unique<Connection>(database);
    } catch (const DatabaseError&) {
      if (std::chrono::steady_clock::now() > until) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }
}

// Returns the exit status: 0 when the row is deleted, 1 when there was none, 2 when the id is
// malformed. Database errors are thrown on to main.
int Remove(const ServerOptions& options) {
  auto db = ConnectWaiting(options.database);
  const std::string& id = options.removeId;
  // Any 18 digits fit a signed 64-bit integer, whose largest value has 19, so a longer id is
  // refused before the database is asked.
  if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos) {
    std::cerr << "zirkulon-server: \"" << id << "\" is no result's id\n";
    return 2;
  }
  if (db->Exec("DELETE FROM results WHERE id = $1 RETURNING id", {id}).Count() == 0) {
    std::cerr << "zirkulon-server: there is no result " << id << "\n";
    return 1;
  }
  std::cout << "removed result " << id << " and its replay\n";
  return 0;
}

// Checks the program and the site, brings the schema up to date, starts the workers and, unless
// workerOnly is set, the HTTP side, then blocks until SIGINT or SIGTERM.
int Serve(const ServerOptions& options) {
  WorkerSettings worker;
  worker.limits.program = options.verifier.empty() ? FindVerifier() : options.verifier;
  // Said at once, rather than by every replay left waiting.
  if (options.workers > 0 && access(worker.limits.program.c_str(), X_OK) != 0)
    throw std::runtime_error("the game's program " + worker.limits.program +
                             " cannot be run; install the game or give --verifier");
  // A site that cannot be served stops the server before it starts anything.
  std::shared_ptr<const StaticSite> site;
  if (!options.site.empty()) site = std::make_shared<const StaticSite>(options.site);
  // Finished before any worker or listener starts, so neither meets an older schema; the
  // connection closes with this statement.
  Migrate(*ConnectWaiting(options.database));

  std::atomic<bool> stop{false};
  worker.database = options.database;
  worker.limits.seconds = options.verifySeconds;
  // Widened before the shift: 4096 MiB is 4294967296 bytes, more than a 32-bit int holds.
  worker.limits.memoryBytes = static_cast<long long>(options.verifyMemoryMiB) << 20;
  worker.leaseSeconds = options.leaseSeconds;
  worker.attempts = options.attempts;
  std::vector<std::thread> workers;
  // The threads refer to worker and stop, so worker must be complete by now and both must outlive
  // the joins below.
  for (int i = 0; i < options.workers; ++i) workers.emplace_back([&] { RunWorker(worker, stop); });

  net::io_context io;
  net::signal_set signals(io, SIGINT, SIGTERM);
  // This pending wait also keeps io.run() from returning at once when there is no HTTP server.
  signals.async_wait([&](auto, int) { io.stop(); });
  std::unique_ptr<net::thread_pool> answering;
  // These are destroyed in reverse: the server's handler refers to the Api, which refers to the
  // pools.
  std::unique_ptr<Pool> pool, replica;
  std::unique_ptr<Api> api;
  std::unique_ptr<HttpServer> server;
  if (!options.workerOnly) {
    pool = std::make_unique<Pool>(options.database, options.connections);
    if (!options.readDatabase.empty())
      replica = std::make_unique<Pool>(options.readDatabase, options.connections);
    ApiSettings settings;
    // Minutes times 60 seconds times 60 frames: 10 minutes make 36000, unless kMaxReplayFrames is
    // lower.
    settings.maxFrames = std::min(options.maxMinutes * 60 * 60, kMaxReplayFrames);
    settings.queueLimit = options.queueLimit;
    settings.gameVersions = options.gameVersions;
    if (settings.gameVersions.empty()) settings.gameVersions.push_back(ZIRKULON_VERSION);
    settings.trustedProxies = options.trustedProxies;
    settings.site = site;
    api = std::make_unique<Api>(*pool, replica ? *replica : *pool, settings, options.ratePerMinute);
    HttpLimits limits;
    limits.bodyBytes = static_cast<std::size_t>(options.bodyBytes);
    limits.requestTime = std::chrono::seconds(options.requestSeconds);
    limits.maxClients = options.maxClients;
    answering = std::make_unique<net::thread_pool>(static_cast<std::size_t>(options.connections));
    const net::ip::tcp::endpoint at(net::ip::make_address(options.listen),
                                    static_cast<unsigned short>(options.port));
    server = std::make_unique<HttpServer>(
        io, at, limits,
        [&api = *api](const Request& request, const std::string& peer) {
          return api.Answer(request, peer);
        },
        *answering);
    // An IPv6 address holds colons itself, so a URL needs brackets around it. Port() asks the
    // listener, so a configured port of 0 shows the one the system chose.
    const std::string host = at.address().is_v6() ? "[" + options.listen + "]" : options.listen;
    std::cout << "zirkulon-server: answering on http://" << host << ":" << server->Port() << "/"
              << std::endl;
  } else {
    std::cout << "zirkulon-server: playing replays with " << options.workers << " workers"
              << std::endl;
  }
  std::thread second([&] { io.run(); });
  io.run();
  second.join();
  // Both io threads are back, so no new request reaches the answering pool and its join waits only
  // for those already handed over. The flag is set first so that the workers can wind down
  // meanwhile.
  stop = true;
  if (answering) answering->join();
  for (std::thread& thread : workers) thread.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ServerOptions options = ParseOptions(argc, argv);
  if (!options.error.empty()) {
    std::cerr << "zirkulon-server: " << options.error << "\n"
              << "Try 'zirkulon-server --help'.\n";
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    // Output that cannot be written, to a full disk for one, ends in status 1.
    return std::cout.flush() ? 0 : 1;
  }
  if (options.version) {
    std::cout << "zirkulon-server " << ZIRKULON_VERSION << "\n";
    return std::cout.flush() ? 0 : 1;
  }
  try {
    if (options.command == "remove") return Remove(options);
    if (options.command == "migrate") {
      Migrate(*ConnectWaiting(options.database));
      return 0;
    }
    return Serve(options);
  } catch (const std::exception& error) {
    std::cerr << "zirkulon-server: " << error.what() << "\n";
    return 1;
  }
}
