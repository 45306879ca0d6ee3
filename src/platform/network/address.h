// Which addresses the game may send requests to.
#pragma once

#include <string>

namespace platform_internal {

// Why the game may not use the address, in a few words; empty when it may. Allowed: https:// to
// any host, and plain http:// only to this computer (127.0.0.1, [::1], localhost), since
// anything else in the clear could be read or changed on the way.
std::string RefuseAddress(const std::string& url);

}  // namespace platform_internal
