// The server's answers to a game sent to it, as the outbox takes them: kept, refused for good, or
// sent again later.
#include <gtest/gtest.h>

#include "online/send_verdict.h"

namespace {

using Kind = SendVerdict::Kind;

// A retryAfter of -1 means that the server named no wait. The verdict then brings its own, such as
// the 60 seconds of "away without a wait".
WebAnswer Answer(int status, const std::string& body, int retryAfter = -1,
                 const std::string& failure = "") {
  return {status, body, retryAfter, failure};
}

// reasonHas is a piece that must occur somewhere in the verdict's reason, not the whole of it.
// wait is in seconds, and 0 for a game refused for good.
struct Case {
  const char* what;
  WebAnswer answer;
  Kind kind;
  const char* reasonHas;
  int wait;
};

TEST(SendVerdictTest, EachAnswerSaysWhatBecomesOfTheGame) {
  // A wait the server names is used as it is, 17 or 5, but cut to one day: 1 << 30 becomes 86400.
  // A success status whose body cannot be read counts as kLater and not as taken, because the id
  // and the token to keep would be missing.
  const Case cases[] = {
      {"refused: no replay", Answer(400, R"({"error": "the body is no Zirkulon replay"})"),
       Kind::kRefused, "no Zirkulon replay", 0},
      {"refused: version", Answer(409, R"({"error": "recorded by Zirkulon 0.9"})"), Kind::kRefused,
       "0.9", 0},
      {"refused: too large, without words", Answer(413, "<html>"), Kind::kRefused, "(413)", 0},
      {"rate", Answer(429, R"({"error": "too many"})", 17), Kind::kLater, "too many", 17},
      {"away", Answer(503, "", 5), Kind::kLater, "busy", 5},
      {"away without a wait", Answer(502, "<html>Bad Gateway</html>"), Kind::kLater, "busy", 60},
      {"an absurd wait", Answer(503, "", 1 << 30), Kind::kLater, "", 86400},
      {"no answer", Answer(0, "", -1, "the server cannot be reached"), Kind::kLater,
       "cannot be reached", 60},
      {"not a hall of fame", Answer(404, "not found"), Kind::kLater, "404", 600},
      {"taken, but its answer garbled", Answer(202, R"({"id": "x1", "status": "pending"})"),
       Kind::kLater, "could not be read", 60},
      {"taken, with a token not the server's kind",
       Answer(202, R"({"id": "1", "status": "pending", "delete_token": "../../x"})"), Kind::kLater,
       "could not be read", 60},
      {"taken, no JSON", Answer(200, "OK"), Kind::kLater, "could not be read", 60},
  };
  for (const Case& c : cases) {
    const SendVerdict verdict = JudgeSendAnswer(c.answer);
    EXPECT_EQ(verdict.kind, c.kind) << c.what;
    EXPECT_NE(verdict.reason.find(c.reasonHas), std::string::npos)
        << c.what << ": " << verdict.reason;
    EXPECT_EQ(verdict.waitSeconds, c.wait) << c.what;
  }
}

TEST(SendVerdictTest, ATakenGameKeepsItsIdAndTokenFromItsFirstSendingOnly) {
  SendVerdict first = JudgeSendAnswer(
      Answer(202, R"({"id": "42", "status": "pending", "delete_token": "0a1b2c"})"));
  EXPECT_EQ(first.kind, Kind::kTaken);
  EXPECT_EQ(first.id, "42");
  EXPECT_EQ(first.status, "pending");
  EXPECT_EQ(first.token, "0a1b2c");
  // The same game sent again is answered without a delete_token. That still counts as taken,
  // whereas a token of the wrong form does not, and the token stays empty.
  SendVerdict again = JudgeSendAnswer(Answer(200, R"({"id": "42", "status": "verified"})"));
  EXPECT_EQ(again.kind, Kind::kTaken);
  EXPECT_EQ(again.status, "verified");
  EXPECT_EQ(again.token, "");
}

}  // namespace
