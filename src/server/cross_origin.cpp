#include "server/cross_origin.h"

namespace http = boost::beast::http;

namespace {

// A browser asks again after this long, not before every request.
constexpr int kPreflightSeconds = 24 * 60 * 60;

}  // namespace

bool CrossOriginTarget(std::string_view target) {
  const std::string_view api = "/api/v1";
  return target.substr(0, api.size()) == api &&
         (target.size() == api.size() || target[api.size()] == '/' || target[api.size()] == '?');
}

void AllowAnyOrigin(Response& response) {
  response.set(http::field::access_control_allow_origin, "*");
  // A page may read only the plainest headers unless told; the fetch back end waits by this one.
  response.set(http::field::access_control_expose_headers, "Retry-After");
}

Response Preflight() {
  Response response{http::status::no_content, 11};
  response.set(http::field::access_control_allow_methods, "GET, POST, DELETE");
  response.set(http::field::access_control_allow_headers, "Authorization, Content-Type");
  response.set(http::field::access_control_max_age, std::to_string(kPreflightSeconds));
  return response;
}
