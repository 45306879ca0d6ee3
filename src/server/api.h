// The service's answers: /api/v1/..., /healthz and /metrics, the table's page at / and the
// browser site at /play/.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/http_server.h"
#include "server/rate_limit.h"
#include "server/static_site.h"

struct ApiSettings {
  int maxFrames = 0;  // the longest play a replay may hold
  int queueLimit = 10000;
  std::vector<std::string> gameVersions;
  std::vector<std::string> trustedProxies;
  std::shared_ptr<const StaticSite> site;  // the browser site served under /play/, or none
};

class Api {
 public:
  // Submissions, deletions and the queue go to pool, the reads of results, the table and replays
  // to reads (a replica's, or the same pool).
  Api(Pool& pool, Pool& reads, ApiSettings settings, int ratePerMinute)
      : pool_(pool), reads_(reads), settings_(std::move(settings)), rate_(ratePerMinute) {}
  Response Answer(const Request& request, const std::string& peer);

 private:
  Response Route(const Request& request, const std::string& peer);
  Response Submit(const Request& request, const std::string& query, const std::string& client);
  Response Result(const std::string& id);
  Response Table(const std::string& query);
  Response Around(const std::string& id, const std::string& query);
  Response ReplayFile(const std::string& id);
  Response Remove(const Request& request, const std::string& id);
  Response HtmlTable(const std::string& query);
  Response Health();
  Response MetricsText();

  Pool& pool_;
  Pool& reads_;
  ApiSettings settings_;
  RateLimit rate_;
};
