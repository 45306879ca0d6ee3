// HTTPS through libcurl for real: a certificate authority made for the test, a server on
// 127.0.0.1 with a certificate it signed, trusted only through CURL_CA_BUNDLE.
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/network.h"
#include "platform/network/transport.h"
#include "posix/web_server_process.h"
#include "test_support.h"

namespace {

class HttpsTest : public HeadlessTest {
 protected:
  // The variable belongs to the whole process and would otherwise reach later tests.
  void TearDown() override {
    unsetenv("CURL_CA_BUNDLE");
    HeadlessTest::TearDown();
  }
};

// Polls once a millisecond for at least 30 seconds, well past the request's own limit of 10, so a
// timeout is reported by the transport. If no answer is ever taken, the default one is returned.
WebAnswer Fetch(const std::string& url) {
  WebRequest request;
  request.url = url;
  request.timeLimitMilliseconds = 10000;
  const int handle = StartWebRequest(request);
  WebAnswer answer;
  for (int turn = 0; turn < 30000 && !TakeWebAnswer(handle, answer); ++turn)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return answer;
}

TEST_F(HttpsTest, TheServerIsTrustedOnlyThroughItsAuthority) {
  headless::UseWebTransport(LinkedWebTransport());
  WebServerProcess server({"--tls", dir_.string()});
  ASSERT_FALSE(server.Address().empty());
  const std::string port = server.Address().substr(server.Address().find(':'));

  // A value inherited from the environment could make the first request succeed.
  unsetenv("CURL_CA_BUNDLE");
  WebAnswer untrusted = Fetch("https://" + server.Address() + "/echo");
  EXPECT_EQ(untrusted.status, 0);
  EXPECT_EQ(untrusted.failure, "untrusted server");

  setenv("CURL_CA_BUNDLE", (dir_ / "ca.pem").c_str(), 1);
  // Both names must pass against the same certificate, so it has to cover the address as well as
  // the host name.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const WebAnswer trusted = Fetch("https://" + host + port + "/echo");
    EXPECT_EQ(trusted.status, 200) << host << ": " << trusted.failure;
    EXPECT_EQ(trusted.body, "GET\n\n\n") << host;
  }
}

}  // namespace
