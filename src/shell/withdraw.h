// zirkulon --withdraw ID: asks the shared hall of fame to remove one of the player's own results,
// with the token the server gave for it, says on the terminal what happened, and ends.
#pragma once

#include <string>

// Ends with 0 when the result is withdrawn (or was gone already), 1 when the server refused or
// could not be reached, 2 when no server is set or the result is none of the player's there.
[[noreturn]] void WithdrawResult(const std::string& id);
