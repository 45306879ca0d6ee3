// The browser site (the folder `make web` builds) served under /play/. Only the regular files the
// folder held when the server started are served, so no address reaches outside it; and
// online.json, which tells the page that its host keeps the shared hall of fame.
#pragma once

#include <map>
#include <string>

#include "server/http_server.h"

class StaticSite {
 public:
  // Lists the folder's files; throws std::runtime_error naming the folder when it has no
  // index.html.
  explicit StaticSite(const std::string& folder);
  // The answer for a path below the site's root ("" is its index page).
  Response Serve(const std::string& path, const Request& request) const;

 private:
  std::map<std::string, std::string> files_;  // the path in an address, the file on disk
};
