// Workers: each takes a waiting job from the database, plays its replay and writes the verdict.
// A job is leased, never held in an open transaction while its game plays; a job whose worker
// died is free again once its lease has run out.
#pragma once

#include <atomic>
#include <string>

#include "server/verifier.h"

struct WorkerSettings {
  std::string database;
  VerifierLimits limits;
  int leaseSeconds = 150;
  int attempts = 3;
};

// Plays jobs until stop is set. Survives the database going away, and waits for it.
void RunWorker(const WorkerSettings& settings, const std::atomic<bool>& stop);
