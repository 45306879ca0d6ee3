// The network's shared part: which addresses and requests are refused at once, and the table of
// requests (the turns of requests in flight, answers given once, drops), on a scripted server.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/network.h"
#include "platform/system.h"
#include "support/scripted_network.h"
#include "test_support.h"

namespace {

// Waits for the answer over a few frames; the scripted transports answer in frames, never in time.
WebAnswer AnswerWithin(int handle, int frames) {
  WebAnswer answer;
  // The bound is inclusive: with frames at 1 there are two tries, one before any flip and one
  // after the first, so an answer that is already there costs no frame.
  for (int i = 0; i <= frames; ++i) {
    if (TakeWebAnswer(handle, answer)) return answer;
    Flip();
  }
  // A function that returns a value cannot use the fatal assertions, so the failure is only
  // recorded and the caller's own checks still run on what is returned.
  ADD_FAILURE() << "no answer within " << frames << " frames";
  return answer;
}

// Method, body and bearer keep the defaults of WebRequest; a test that needs others sets them on
// the result before starting it.
WebRequest Get(const std::string& url) {
  WebRequest request;
  request.url = url;
  return request;
}

// The answer is due after that many flips: 0 for as soon as possible, 3 for the third flip. The
// tests pass -1 for a request that is never answered.
ScriptedAnswer Status(int status, const std::string& body, int afterFrames = 0) {
  ScriptedAnswer scripted;
  scripted.answer.status = status;
  scripted.answer.body = body;
  scripted.afterFrames = afterFrames;
  return scripted;
}

using NetworkTest = HeadlessTest;

// Allowed addresses reach the transport (here the offline one: "no network"); the others are
// answered at once with the reason, and never reach it.
TEST_F(NetworkTest, AddressesTheGameMayUse) {
  const std::string kAllowed = "no network";
  const std::string kPlainHttp = "plain http only to this computer";
  const std::string kMalformed = "malformed address";
  struct Case {
    std::string url, failure;
  };
  const std::vector<Case> cases = {
      {"https://zirkulon.example/api/table", kAllowed},
      {"HTTPS://Zirkulon.Example:8443/x?y=1#z", kAllowed},
      {"https://[2001:db8::1]/scores", kAllowed},
      {"http://127.0.0.1/api", kAllowed},
      {"http://127.0.0.1:8080", kAllowed},
      {"HTTP://LOCALHOST:1/x", kAllowed},
      {"http://localhost?q", kAllowed},
      {"http://[::1]:8080/api", kAllowed},
      {"http://example.com/", kPlainHttp},
      {"http://127.0.0.1.evil.com/", kPlainHttp},
      {"http://localhost.evil.com:80/", kPlainHttp},
      {"http://127.0.0.2/", kPlainHttp},
      {"http://[::2]/", kPlainHttp},
      {"http://0x7f000001/", kPlainHttp},
      {"http://localhost@evil.com/", kMalformed},
      {"https://user:pw@evil.com/", kMalformed},
      {"http://evil.com@127.0.0.1/", kMalformed},
      {"http://localhost\\@evil.com/", kMalformed},
      {"http://127.0.0.1:/", kMalformed},
      {"http://127.0.0.1:0/", kMalformed},
      {"http://127.0.0.1:65536/", kMalformed},
      {"http://127.0.0.1:80x/", kMalformed},
      {"http://[::1/", kMalformed},
      {"http://[]/", kMalformed},
      {"http://[::1]x/", kMalformed},
      {"https:///path", kMalformed},
      {"https://exa%6dple.com/", kMalformed},
      {"https://zirkulon.example/a b", kMalformed},
      {"https://zirkulon.example/\r\nX: y", kMalformed},
      {std::string("https://zirkulon.example/\0", 26), kMalformed},
      {"https://zirkulon.example/\x7f", kMalformed},
      {"https://zirkulon.example/\xc3\xa9", kMalformed},
      {"ftp://zirkulon.example/", "not a web address"},
      {"file:///etc/passwd", "not a web address"},
      {"https:/zirkulon.example", "not a web address"},
      {"//zirkulon.example/", "not a web address"},
      {"", "no address"},
      {"https://zirkulon.example/" + std::string(2100, 'a'), "address too long"},
  };
  for (const Case& c : cases) {
    WebAnswer answer;
    // A refused request still gets a handle, and its reason is fetched like any other answer. No
    // Flip comes between the two calls, so this also checks that the answer is there at once.
    ASSERT_TRUE(TakeWebAnswer(StartWebRequest(Get(c.url)), answer)) << c.url;
    // Status 0 means that no server answered. It holds for the allowed addresses too, so only the
    // failure text tells the two kinds apart.
    EXPECT_EQ(answer.status, 0) << c.url;
    EXPECT_EQ(answer.failure, c.failure) << c.url;
  }
}

TEST_F(NetworkTest, UnknownMethodsAndTokensThatWouldBreakTheHeadAreRefused) {
  // This server would accept anything, so a request that got past the checks would come back with
  // status 200 and be listed in Started().
  scripted_network::Use([](const WebRequest&) { return Status(200, "ok"); });
  struct Case {
    std::string method, bearer, failure;
  };
  // Lower-case "get" shows that methods are compared with their case. The two bad tokens go with
  // methods that are known, so the token alone causes the refusal. A line break inside a token
  // would end its header line and begin another one.
  for (const Case& c : std::vector<Case>{{"PUT", "", "unknown method"},
                                         {"get", "", "unknown method"},
                                         {"POST", "token\r\nX-Admin: 1", "malformed token"},
                                         {"DELETE", "tab\tbed", "malformed token"}}) {
    WebRequest request = Get("https://zirkulon.example/");
    request.method = c.method;
    request.bearer = c.bearer;
    WebAnswer answer;
    ASSERT_TRUE(TakeWebAnswer(StartWebRequest(request), answer)) << c.method;
    EXPECT_EQ(answer.failure, c.failure) << c.method << " " << c.bearer;
  }
  EXPECT_TRUE(scripted_network::Started().empty());
}

TEST_F(NetworkTest, AnAnswerComesWhenTheServerSendsItAndOnlyOnce) {
  // The body is echoed in the answer, so one comparison covers the way out and the way back.
  scripted_network::Use([](const WebRequest& request) {
    ScriptedAnswer scripted = Status(429, "later " + request.body, 3);
    scripted.answer.retryAfterSeconds = 30;
    return scripted;
  });
  WebRequest request = Get("https://zirkulon.example/api/games");
  request.method = "POST";
  // The length of 12 keeps the zero byte and the five letters after it; without it the body would
  // be just "replay".
  request.body = std::string("replay\0bytes", 12);
  request.bearer = "secret";
  const int handle = StartWebRequest(request);
  EXPECT_GT(handle, 0);
  // The request reaches the transport inside StartWebRequest, before any flip. This is an ASSERT
  // because the next lines index the first element.
  ASSERT_EQ(scripted_network::Started().size(), 1u);
  EXPECT_EQ(scripted_network::Started()[0].body, request.body);
  EXPECT_EQ(scripted_network::Started()[0].bearer, "secret");
  WebAnswer answer;
  // The tries come after 0, 1 and 2 flips and must all fail; the loop ends with the third flip,
  // when the answer is due.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(TakeWebAnswer(handle, answer)) << frame;
    Flip();
  }
  ASSERT_TRUE(TakeWebAnswer(handle, answer));
  EXPECT_EQ(answer.status, 429);
  EXPECT_EQ(answer.body, "later " + request.body);
  EXPECT_EQ(answer.retryAfterSeconds, 30);
  // Taking an answer uses up its handle. Handles are above zero, so 0 and -1 can never name a
  // request.
  EXPECT_FALSE(TakeWebAnswer(handle, answer));
  EXPECT_FALSE(TakeWebAnswer(0, answer));
  EXPECT_FALSE(TakeWebAnswer(-1, answer));
}

// Only four requests run at once; the others start in the order they were made as answers come
// or running ones are dropped, and each answer belongs to its own request.
TEST_F(NetworkTest, RequestsBeyondTheFourInFlightWaitTheirTurn) {
  // Each answer carries its own address as the body, which shows whether answers get mixed up
  // between handles.
  scripted_network::Use([](const WebRequest& request) {
    return Status(200, request.url, request.url.ends_with("/never") ? -1 : 2);
  });
  // The first four, both "never" and then "1" and "2", start at once; "3", "4" and "5" wait.
  std::vector<int> handles;
  for (const char* path : {"never", "never", "1", "2", "3", "4", "5"})
    handles.push_back(StartWebRequest(Get(std::string("https://zirkulon.example/") + path)));
  EXPECT_EQ(scripted_network::Started().size(), 4u);
  DropWebRequest(handles[0]);
  // The drop itself starts "3", without a flip, so four are running again: the second "never",
  // "1", "2" and "3".
  EXPECT_EQ(scripted_network::Started().size(), 5u);
  EXPECT_EQ(scripted_network::Running(), 4);

  // Handle i belongs to path i - 1, as two "never" requests come first: handles[2] is "1" and
  // handles[6] is "5". Ten frames leave room for waiting for a place and then for the two frames
  // of the answer.
  for (int i = 2; i < 7; ++i) {
    const WebAnswer answer = AnswerWithin(handles[i], 10);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "https://zirkulon.example/" + std::to_string(i - 1));
  }
  EXPECT_EQ(scripted_network::Started().size(), 7u);
  EXPECT_EQ(scripted_network::Running(), 1);  // the second that never ends
  WebAnswer answer;
  EXPECT_FALSE(TakeWebAnswer(handles[0], answer));  // dropped: gone
  // Dropping a request that is running also ends it in the transport, and nothing waits to take
  // its place.
  DropWebRequest(handles[1]);
  EXPECT_EQ(scripted_network::Running(), 0);
}

// A request that never ends holds its place only until the platform starts again; a dropped
// answer that had already come is not handed to anyone.
TEST_F(NetworkTest, DroppedAndForgottenRequestsFreeTheirPlaces) {
  scripted_network::Use([](const WebRequest&) { return Status(204, "", 0); });
  const int answered = StartWebRequest(Get("https://zirkulon.example/a"));
  // The flip lets the answer arrive, so that the drop meets a finished request and not a running
  // one.
  Flip();
  DropWebRequest(answered);
  WebAnswer answer;
  EXPECT_FALSE(TakeWebAnswer(answered, answer));

  scripted_network::Use([](const WebRequest&) { return Status(200, "", -1); });
  // Four stuck requests take every place, so any request made after them would wait for good.
  for (int i = 0; i < 4; ++i) StartWebRequest(Get("https://zirkulon.example/stuck"));
  EXPECT_EQ(scripted_network::Running(), 4);
  StartPlatform();
  EXPECT_EQ(scripted_network::Running(), 0);
  scripted_network::Use([](const WebRequest&) { return Status(200, "fresh", 0); });
  // One frame is enough only if the restart freed the places; otherwise this request would still
  // be queued behind the stuck ones.
  EXPECT_EQ(AnswerWithin(StartWebRequest(Get("https://zirkulon.example/b")), 1).body, "fresh");
}

TEST_F(NetworkTest, HandlesAreNeverTheSameTwiceInARun) {
  std::vector<int> handles;
  // The answers of even rounds are taken and those of odd rounds left lying, so a new handle must
  // differ both from those still in the table and from those already gone from it.
  for (int i = 0; i < 50; ++i) {
    const int handle = StartWebRequest(Get("https://zirkulon.example/"));
    EXPECT_GT(handle, 0);
    EXPECT_EQ(std::count(handles.begin(), handles.end(), handle), 0);
    handles.push_back(handle);
    if (i % 2 == 0) {
      WebAnswer answer;
      EXPECT_TRUE(TakeWebAnswer(handle, answer));
    }
  }
}

// Checking a replay never needs the network, whatever transport there is.
TEST_F(NetworkTest, RunsNobodyWatchesHaveNoNetwork) {
  // The server is set first and the silent platform after it, so the test shows that silence wins
  // over a transport already in place.
  scripted_network::Use([](const WebRequest&) { return Status(200, "ok"); });
  UseSilentPlatform();
  WebAnswer answer;
  EXPECT_TRUE(TakeWebAnswer(StartWebRequest(Get("https://zirkulon.example/")), answer));
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.failure, "no network");
  EXPECT_TRUE(scripted_network::Started().empty());
}

}  // namespace
