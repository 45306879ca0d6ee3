#include "server/static_site.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;
namespace http = boost::beast::http;

namespace {

const char* ContentType(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".ogg", "audio/ogg"},
      {".ico", "image/vnd.microsoft.icon"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
  };
  const std::string extension = fs::path(path).extension().string();
  for (const auto& [ending, type] : types)
    if (extension == ending) return type;
  return "application/octet-stream";
}

}  // namespace

StaticSite::StaticSite(const std::string& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // A link could lead out of the folder: only its own files are the site's.
    if (!it->is_symlink(error) && it->is_regular_file(error))
      files_[it->path().lexically_relative(folder).generic_string()] = it->path().string();
  }
  if (!files_.count("index.html"))
    throw std::runtime_error("the site folder " + folder +
                             " has no index.html (make web builds it)");
}

Response StaticSite::Serve(const std::string& path, const Request& request) const {
  // The page asks whether its host keeps a shared hall of fame: this one does, at the page's own
  // origin. Never from a cache, so a site moved to a plain host stops sending there.
  if (path == "online.json") {
    Response response{http::status::ok, 11};
    response.set(http::field::content_type, "application/json");
    response.set(http::field::cache_control, "no-store");
    response.body() = "{\"server\": true}\n";
    return response;
  }
  const auto found = files_.find(path.empty() || path.back() == '/' ? path + "index.html" : path);
  if (found == files_.end()) return ErrorResponse(404, "there is nothing at /play/" + path);
  const std::string& file = found->second;
  std::error_code error;
  const auto size = fs::file_size(file, error);
  const auto changed = fs::last_write_time(file, error);
  std::ifstream in(file, std::ios::binary);
  if (error || !in) return ErrorResponse(404, "there is nothing at /play/" + path);
  // The site's files keep their names from build to build, so a browser asks each time whether
  // its copy is still the one served.
  std::string tag = std::to_string(size) + "-";
  tag += std::to_string(changed.time_since_epoch().count());
  tag = '"' + tag + '"';
  Response response{http::status::ok, 11};
  response.set(http::field::content_type, ContentType(file));
  response.set(http::field::cache_control, "no-cache");
  response.set(http::field::etag, tag);
  const auto asked = request.find(http::field::if_none_match);
  if (asked != request.end() && asked->value() == tag) {
    response.result(http::status::not_modified);
    return response;
  }
  response.body().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return response;
}
