#include "server/worker.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "server/database.h"
#include "server/metrics.h"

namespace {

struct Job {
  long long id = 0, lease = 0;
  int attempts = 0;
  Claimed claimed;
  std::string replay;
};

std::optional<Job> Claim(Connection& db, int leaseSeconds) {
  // Taken and leased in one statement, which ends its transaction at once.
  const Rows taken = db.Exec(
      "UPDATE jobs SET lease_until = now() + $1 * interval '1 second', lease = lease + 1, "
      "attempts = attempts + 1 "
      "WHERE result_id = (SELECT result_id FROM jobs "
      "  WHERE lease_until IS NULL OR lease_until < now() "
      "  ORDER BY result_id LIMIT 1 FOR UPDATE SKIP LOCKED) "
      "RETURNING result_id, lease, attempts",
      {leaseSeconds});
  if (taken.Count() == 0) return std::nullopt;
  Job job;
  job.id = taken.Number(0, 0);
  job.lease = taken.Number(0, 1);
  job.attempts = static_cast<int>(taken.Number(0, 2));
  const Rows row = db.Exec(
      "SELECT r.score, r.longest_run, r.rounds, p.bytes FROM results r "
      "JOIN replays p ON p.result_id = r.id WHERE r.id = $1",
      {job.id});
  if (row.Count() == 0) return std::nullopt;  // removed meanwhile; its job went with it
  job.claimed = {static_cast<int>(row.Number(0, 0)), static_cast<int>(row.Number(0, 1)),
                 static_cast<int>(row.Number(0, 2))};
  job.replay = row.Bytes(0, 3);
  return job;
}

// The verdict, only while the lease is still this worker's: one that outlived its lease leaves
// the job to whoever took it since, so no result is decided twice.
void Finish(Connection& db, const Job& job, bool verified, const std::string& reason) {
  db.Exec(
      "WITH done AS (DELETE FROM jobs WHERE result_id = $1 AND lease = $2 RETURNING result_id) "
      "UPDATE results SET status = $3, reason = $4, "
      "  verified = CASE WHEN $3 = 'verified' THEN now() END, "
      "  early = CASE WHEN $3 = 'verified' THEN -nextval('verification_order') END "
      "WHERE id IN (SELECT result_id FROM done)",
      {job.id, job.lease, verified ? "verified" : "rejected",
       verified ? Param::Null() : Param(reason)});
}

// Gives a job back, its try not counted, for another try after the wait: later when the game
// itself could not be started, at once for another worker when this one stops.
void Release(Connection& db, const Job& job, int waitSeconds) {
  db.Exec(
      "UPDATE jobs SET lease_until = now() + $3 * interval '1 second', attempts = attempts - 1 "
      "WHERE result_id = $1 AND lease = $2",
      {job.id, job.lease, waitSeconds});
}

void Log(const std::string& line) {
  std::fprintf(stderr, "zirkulon-server: %s\n", line.c_str());
}

void Sleep(const std::atomic<bool>& stop, std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (!stop && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The verdict written once the database can be reached again, while the lease lasts: a verdict
// is not played twice for a moment's outage.
void FinishWaiting(std::unique_ptr<Connection>& db, const WorkerSettings& settings, const Job& job,
                   bool verified, const std::string& reason, const std::atomic<bool>& stop,
                   std::chrono::steady_clock::time_point leaseEnds) {
  for (;;) {
    try {
      if (!db || !db->Ok()) db = std::make_unique<Connection>(settings.database);
      Finish(*db, job, verified, reason);
      return;
    } catch (const DatabaseError&) {
      db.reset();
      if (stop || std::chrono::steady_clock::now() > leaseEnds) throw;
      Sleep(stop, std::chrono::seconds(1));
    }
  }
}

}  // namespace

void RunWorker(const WorkerSettings& settings, const std::atomic<bool>& stop) {
  std::unique_ptr<Connection> db;
  std::chrono::milliseconds idle(50);
  while (!stop) {
    try {
      if (!db || !db->Ok()) db = std::make_unique<Connection>(settings.database);
      const auto leaseEnds =
          std::chrono::steady_clock::now() + std::chrono::seconds(settings.leaseSeconds);
      const std::optional<Job> job = Claim(*db, settings.leaseSeconds);
      if (!job) {
        Sleep(stop, idle);
        idle = std::min(idle * 2, std::chrono::milliseconds(1000));
        continue;
      }
      idle = std::chrono::milliseconds(50);
      if (job->attempts > settings.attempts) {
        Finish(*db, *job, false,
               "the replay stopped the game's player " + std::to_string(settings.attempts) +
                   " times before it could end");
        ServerMetrics().Rejected(0);
        continue;
      }
      const Verdict verdict = VerifyReplay(job->replay, job->claimed, settings.limits, stop);
      if (verdict.kind == Verdict::kStopped) {
        Release(*db, *job, 0);
        break;
      }
      if (verdict.kind == Verdict::kFailed) {
        Log("cannot play result " + std::to_string(job->id) + ": " + verdict.reason);
        Release(*db, *job, 10);
        Sleep(stop, std::chrono::seconds(1));
        continue;
      }
      const bool verified = verdict.kind == Verdict::kVerified;
      FinishWaiting(db, settings, *job, verified, verdict.reason, stop, leaseEnds);
      if (verified)
        ServerMetrics().Verified(verdict.seconds);
      else
        ServerMetrics().Rejected(verdict.seconds);
    } catch (const std::exception& error) {
      Log(std::string("worker: ") + error.what());
      db.reset();
      Sleep(stop, std::chrono::seconds(1));
    }
  }
}
