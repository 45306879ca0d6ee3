#include "online/send_verdict.h"

#include <algorithm>

#include "online/json.h"

namespace {

// Without a Retry-After: a server that is away is asked again in a minute; one that answers as no
// hall of fame does (a wrong address) in ten.
constexpr int kAwayWait = 60;
constexpr int kNotAHallOfFameWait = 600;
// A Retry-After is taken up to a day.
constexpr int kLongestWait = 24 * 60 * 60;

bool Plain(const std::string& text, bool (*allowed)(char)) {
  return !text.empty() && text.size() <= 128 && std::all_of(text.begin(), text.end(), allowed);
}
bool Digit(char c) {
  return c >= '0' && c <= '9';
}
bool HexDigit(char c) {
  return Digit(c) || (c >= 'a' && c <= 'f');
}

SendVerdict Later(const std::string& reason, int retryAfter, int fallback) {
  SendVerdict verdict;
  verdict.reason = reason;
  verdict.waitSeconds = retryAfter >= 0 ? std::min(retryAfter, kLongestWait) : fallback;
  return verdict;
}

}  // namespace

SendVerdict JudgeSendAnswer(const WebAnswer& answer) {
  const int status = answer.status;
  if (status == 0) return Later(answer.failure, -1, kAwayWait);
  const std::optional<JsonValue> json = ParseJson(answer.body);
  const std::string said = json ? json->Text("error") : "";
  if (status == 200 || status == 202) {
    SendVerdict verdict;
    verdict.kind = SendVerdict::Kind::kTaken;
    verdict.id = json ? json->Text("id") : "";
    verdict.status = json ? json->Text("status") : "";
    verdict.token = json ? json->Text("delete_token") : "";
    if (!Plain(verdict.id, Digit) || verdict.status.empty() ||
        (!verdict.token.empty() && !Plain(verdict.token, HexDigit)))
      return Later("the server's answer could not be read", -1, kAwayWait);
    return verdict;
  }
  // The game itself is refused: no replay, a version the server does not play, too large or long.
  if (status == 400 || status == 409 || status == 413) {
    SendVerdict verdict;
    verdict.kind = SendVerdict::Kind::kRefused;
    verdict.reason =
        said.empty() ? "the server refused the game (" + std::to_string(status) + ")" : said;
    return verdict;
  }
  if (status == 429 || status >= 500)
    return Later(said.empty() ? "the server is busy" : said, answer.retryAfterSeconds, kAwayWait);
  return Later("the server answered " + std::to_string(status) + ": is it a hall of fame?",
               answer.retryAfterSeconds, kNotAHallOfFameWait);
}
