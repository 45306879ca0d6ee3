// Sharing finished games on a shared hall of fame: the server, whether the player shares, and the
// name shared under. Off unless the player chose it, and nothing is sent without a server.
#pragma once

#include <string>

// The server's address ("" none), from the settings, --server or the build's default.
extern std::string sharingServer;
// 1 when the player chose to share results.
extern int sharingOn;
// The name results are shared under: 1 to 8 letters A-Z ("" none yet).
extern std::string sharingName;

// The address of a path on the server ("/api/v1/..."), however the server's address ends.
std::string ServerAddress(const std::string& path);
// Whether finished games go to the server: a server set, sharing chosen and a name to share under.
bool SharingActive();
// The name as the hall of fame takes it: 1 to 8 letters A-Z, lower-case ones taken as capitals;
// "" for anything else.
std::string ShareableName(const std::string& name);
