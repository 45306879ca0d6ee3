// This system's transport (libcurl on Linux, WinHTTP on Windows) for real, against the tests'
// local web server (tests/support/web_test_server.py): answers, bodies and headers as sent, and
// hostile servers, each of which must end as a failure or a plain status and never hang.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "local_web_server.h"
#include "platform/network.h"
#include "platform/network/transport.h"
#include "test_support.h"

namespace {

class WebTransportTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    headless::UseWebTransport(LinkedWebTransport());
    server_ = LocalWebServer();
    ASSERT_FALSE(server_.empty()) << "the local web server did not start";
  }

  WebRequest At(const std::string& path, const std::string& method = "GET") const {
    WebRequest request;
    request.method = method;
    request.url = server_ + path;
    return request;
  }

  std::string server_;
};

// Polls until the answer comes, a millisecond between turns, and counts the turns. The bound only
// keeps a broken transport from hanging the suite; every request here ends well within it.
WebAnswer Await(int handle, int* turns = nullptr) {
  WebAnswer answer;
  for (int turn = 0; turn < 60000; ++turn) {
    if (TakeWebAnswer(handle, answer)) {
      if (turns) *turns = turn;
      return answer;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "no answer";
  return answer;
}

TEST_F(WebTransportTest, StatusBodyAndRetryAfterAsTheServerSentThem) {
  struct Case {
    std::string path;
    int status;
    std::string body;
    int retryAfter;
  };
  for (const Case& c : std::vector<Case>{
           {"/echo", 200, "GET\n\n\n", -1},
           {"/status/404", 404, "status 404", -1},
           {"/status/500", 500, "status 500", -1},
           {"/retry", 429, "slow down", 7},
           {"/retry-date", 503, "later", -1},
           {"/redirect", 302, "moved", -1},  // never followed
       }) {
    const WebAnswer answer = Await(StartWebRequest(At(c.path)));
    EXPECT_EQ(answer.status, c.status) << c.path << ": " << answer.failure;
    EXPECT_EQ(answer.body, c.body) << c.path;
    EXPECT_EQ(answer.retryAfterSeconds, c.retryAfter) << c.path;
    EXPECT_EQ(answer.failure, "") << c.path;
  }
}

TEST_F(WebTransportTest, BodiesAndTokensArriveByteForByte) {
  std::string replay;
  for (int i = 0; i < 300000; ++i) replay += static_cast<char>(i * 7 % 256);
  WebRequest post = At("/echo", "POST");
  post.body = replay;
  WebRequest remove = At("/echo", "DELETE");
  remove.bearer = "k3y-0f_the.row~";
  WebRequest emptyPost = At("/echo", "POST");

  EXPECT_EQ(Await(StartWebRequest(post)).body, "POST\n\napplication/octet-stream\n" + replay);
  EXPECT_EQ(Await(StartWebRequest(remove)).body, "DELETE\nBearer k3y-0f_the.row~\n\n");
  EXPECT_EQ(Await(StartWebRequest(emptyPost)).body, "POST\n\n\n");
}

// Each hostile server ends as a failure (or the plain status at the very cap) within the
// request's time limit, with nothing of a broken answer handed on.
TEST_F(WebTransportTest, HostileServersEndAsFailures) {
  struct Case {
    std::string path;
    std::size_t maxAnswerBytes;
    int status;
    std::string failure;
  };
  for (const Case& c : std::vector<Case>{
           {"/silent", 1000, 0, "no answer in time"},
           {"/trickle", 1000, 0, "no answer in time"},
           {"/garbage", 1000, 0, "broken answer"},
           {"/cut", 1000, 0, "broken answer"},
           {"/big/1000", 1000, 200, ""},
           {"/big/1001", 1000, 0, "answer too long"},
           {"/endless", 100000, 0, "answer too long"},
       }) {
    WebRequest request = At(c.path);
    request.maxAnswerBytes = c.maxAnswerBytes;
    request.timeLimitMilliseconds = 1500;
    const WebAnswer answer = Await(StartWebRequest(request));
    EXPECT_EQ(answer.status, c.status) << c.path;
    EXPECT_EQ(answer.failure, c.failure) << c.path;
    if (c.status == 0) {
      EXPECT_EQ(answer.body, "") << c.path;
    }
  }
  WebRequest closed;
  closed.url = "http://127.0.0.1:1/";
  EXPECT_EQ(Await(StartWebRequest(closed)).failure, "cannot reach the server");
}

// While the server sleeps on a request, the game goes on turning: the start returned at once and
// every poll came back.
TEST_F(WebTransportTest, TheGameKeepsRunningWhileTheServerSleeps) {
  int turns = 0;
  const int handle = StartWebRequest(At("/sleep/1000"));
  EXPECT_EQ(Await(handle, &turns).body, "awake");
  EXPECT_GT(turns, 50);
}

// More requests than run at once, one dropped on the way: every other one gets its own answer.
TEST_F(WebTransportTest, ManyRequestsAtOnceEachGetTheirOwnAnswer) {
  const int dropped = StartWebRequest(At("/silent"));
  std::vector<int> handles;
  for (int i = 0; i < 7; ++i)
    handles.push_back(StartWebRequest(At("/status/" + std::to_string(200 + i))));
  DropWebRequest(dropped);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Await(handles[i]).status, 200 + i);
}

}  // namespace
