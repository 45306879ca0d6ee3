// The API's answers may be read by a page served from anywhere: the game's site on another host
// reads the table and sends games. The API takes bearer tokens and never cookies, so no origin
// gains anything by it that it could not have by asking itself. The table's page and the site
// need none of it.
#pragma once

#include <string_view>

#include "server/http_server.h"

// Whether the request's target (path and query) is the API's.
bool CrossOriginTarget(std::string_view target);
// Lets any page read the answer, Retry-After included.
void AllowAnyOrigin(Response& response);
// The answer to a page's asking before a request of its own (OPTIONS): what it may send.
Response Preflight();
