// What the server's answer to a game sent to it means for the game in the outbox: the server has
// it (its id, and the token that lets the player withdraw it), it refused it for good (the
// server's reason), or it is to be sent again later (the wait).
#pragma once

#include <string>

#include "platform/network.h"

struct SendVerdict {
  enum class Kind { kTaken, kRefused, kLater };
  Kind kind = Kind::kLater;
  std::string id, status, token;  // when taken; the token only for the game's first sender
  std::string reason;             // when refused, or why it is to be sent again
  int waitSeconds = 0;            // when later
};

SendVerdict JudgeSendAnswer(const WebAnswer& answer);
