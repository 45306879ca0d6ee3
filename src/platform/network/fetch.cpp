// The page's fetch as the transport (the browser, which has no threads for the program): the
// request starts in the page and its answer waits there until the table asks for it. The time
// limit aborts the fetch; an answer longer than allowed is read no further.
#include <emscripten.h>

#include <string>

#include "platform/network/transport.h"

namespace {

// Runs each request as an asynchronous page fetch and hands its result to the table by polling.
// The JavaScript functions share one record per id in Module["webCalls"]. PageFetch creates it and
// sets done last, PageFetchDone reports the status and body size, and PageFetchTake copies the
// result out and deletes the record. Finished needs them in that order, because the size tells it
// how much room to make. A failure is status 0 with a text.
EM_JS(void, PageFetch,
      (int id, const char* method, const char* url, const char* body, int bodySize,
       const char* bearer, double maxBytes, int limit),
      {
        const calls = Module["webCalls"] || (Module["webCalls"] = {});
        const call =
            {done : false, status : 0, body : new Uint8Array(0), retryAfter : "", failure : ""};
        calls[id] = call;
        const headers = {};
        if (bodySize > 0) headers["Content-Type"] = "application/octet-stream";
        const token = UTF8ToString(bearer);
        if (token) headers["Authorization"] = "Bearer " + token;
        const abort = new AbortController();
        let late = false;
        const timer = setTimeout(() = >
                                      {
                                        late = true;
                                        abort.abort();
                                      },
                                 limit);
        const options = {
          method : UTF8ToString(method),
          headers : headers,
          redirect : "manual",
          signal : abort.signal,
          cache : "no-store"
        };
        if (bodySize > 0) options.body = HEAPU8.slice(body, body + bodySize);
        const fail = (why) = > {
          call.status = 0;
          call.body = new Uint8Array(0);
          call.failure = why;
        };
        (async() = > {
          try {
            // The function runs without a pause up to this first await, so url is read while
            // Start's strings still exist.
            const answer = await fetch(UTF8ToString(url), options);
            // With redirect set to manual, the browser hands back a redirect as an opaque answer,
            // so it ends as a failure and is not followed.
            if (answer.type == = "opaqueredirect" || answer.status == = 0) {
              fail("broken answer");
              return;
            }
            const reader = answer.body.getReader();
            const parts = [];
            let size = 0;
            for (;;) {
              const {done, value} = await reader.read();
              if (done) break;
              size += value.length;
              // The limit itself is allowed: with maxBytes 10, chunks of 6 and 4 pass, while 6 and
              // 5 make 11 and stop the read.
              if (size > maxBytes) {
                abort.abort();
                fail("answer too long");
                return;
              }
              parts.push(value);
            }
            const whole = new Uint8Array(size);
            let at = 0;
            for (const part of parts) {
              whole.set(part, at);
              at += part.length;
            }
            // Set only once the whole body is in, so a read that breaks off halfway never shows
            // the server's status.
            call.status = answer.status;
            call.body = whole;
            call.retryAfter = answer.headers.get("Retry-After") || "";
          } catch (error) {
            // Only the timer sets late, which tells its abort from other errors.
            fail(late ? "no answer in time" : "cannot reach the server");
          } finally {
            clearTimeout(timer);
            call.done = true;
          }
        })();
      });

// -1 while the request runs (or is unknown); else the answer's status and body size.
EM_JS(int, PageFetchDone, (int id, int* bodySize), {
  const call = (Module["webCalls"] || {})[id];
  if (!call || !call.done) return -1;
  HEAP32[bodySize >> 2] = call.body.length;
  return call.status;
});

// Copies out the body, the Retry-After value and the failure, and forgets the request.
EM_JS(void, PageFetchTake, (int id, char* body, char* retryAfter, char* failure, int textSize), {
  const call = Module["webCalls"][id];
  HEAPU8.set(call.body, body);
  stringToUTF8(call.retryAfter, retryAfter, textSize);
  stringToUTF8(call.failure, failure, textSize);
  delete Module["webCalls"][id];
});

// The fetch is not aborted: it runs on with its own reference to the record, which PageFetchDone
// can no longer find.
EM_JS(void, PageFetchForget, (int id), { delete (Module["webCalls"] || {})[id]; });

void Start(int id, const WebRequest& request) {
  PageFetch(id, request.method.c_str(), request.url.c_str(), request.body.data(),
            static_cast<int>(request.body.size()), request.bearer.c_str(),
            static_cast<double>(request.maxAnswerBytes), request.timeLimitMilliseconds);
}

bool Finished(int id, WebAnswer& answer) {
  int bodySize = 0;
  const int status = PageFetchDone(id, &bodySize);
  // Status 0 is a finished failure, so only negative values mean "not yet".
  if (status < 0) return false;
  answer = WebAnswer{};
  answer.status = status;
  // Must come before PageFetchTake, which writes the whole body without checking the room.
  answer.body.resize(static_cast<std::size_t>(bodySize));
  // Both buffers need the same size, since one textSize limits both; longer text is cut to fit
  // with its closing zero.
  char retryAfter[64] = {}, failure[64] = {};
  PageFetchTake(id, answer.body.data(), retryAfter, failure, sizeof retryAfter);
  answer.retryAfterSeconds = platform_internal::RetryAfterSeconds(retryAfter);
  answer.failure = failure;
  return true;
}

void Drop(int id) {
  PageFetchForget(id);
}

constexpr WebTransport kFetch = {.start = Start, .finished = Finished, .drop = Drop};

}  // namespace

const WebTransport& LinkedWebTransport() {
  return kFetch;
}
