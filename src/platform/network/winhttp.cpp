// WinHTTP's transport (Windows, where it is part of the system and uses its trust): each request
// runs on a thread of its own through WinHTTP's waiting calls, so the game only hands requests
// over and picks answers up under a lock. A dropped request runs to its end (its time limit at
// most) and its answer is thrown away.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/network/transport.h"
#include "platform/system.h"

namespace {

constexpr int kConnectLimitMilliseconds = 10000;

struct Call {
  std::mutex lock;
  bool done = false;
  WebAnswer answer;
  // The time limit is kept here too, since WinHTTP's own time-outs count each wait alone (and
  // not every WinHTTP keeps them): past it the game's side closes the request, which ends the
  // thread's waiting call.
  ULONGLONG deadline = 0;
  HINTERNET request = nullptr;  // while the thread uses it
  bool abandoned = false;
};

std::map<int, std::shared_ptr<Call>> calls;  // the game's thread's own

std::wstring Wide(const std::string& text) {
  // The address check lets only ASCII through.
  return std::wstring(text.begin(), text.end());
}

std::string Failure(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
      return "no answer in time";
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "cannot reach the server";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "untrusted server";
    default:
      return "broken answer";
  }
}

struct Handles {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Handles() {
    if (request) WinHttpCloseHandle(request);
    if (connection) WinHttpCloseHandle(connection);
    if (session) WinHttpCloseHandle(session);
  }
};

// Runs the request to its end; the answer, or a failure with status 0.
WebAnswer Run(const WebRequest& request, Call& call) {
  WebAnswer answer;
  const ULONGLONG deadline = GetTickCount64() + std::max(1, request.timeLimitMilliseconds);
  const auto fail = [&answer](const std::string& why) {
    answer = WebAnswer{};
    answer.failure = why;
    return answer;
  };
  const std::wstring url = Wide(request.url);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return fail("malformed address");
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                            std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  Handles handles;
  handles.session = WinHttpOpen(Wide(ProgramName()).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!handles.session) return fail(Failure(GetLastError()));
  const int limit = std::max(1, request.timeLimitMilliseconds);
  WinHttpSetTimeouts(handles.session, limit, std::min(limit, kConnectLimitMilliseconds), limit,
                     limit);
  handles.connection = WinHttpConnect(handles.session, host.c_str(), parts.nPort, 0);
  if (!handles.connection) return fail(Failure(GetLastError()));
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  handles.request = WinHttpOpenRequest(handles.connection, Wide(request.method).c_str(),
                                       path.empty() ? L"/" : path.c_str(), nullptr,
                                       WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, secure);
  if (!handles.request) return fail(Failure(GetLastError()));
  {
    std::lock_guard<std::mutex> hold(call.lock);
    if (call.abandoned) return fail("no answer in time");
    call.request = handles.request;
  }
  // The game's side may close the request from now on; the thread closes it only if not.
  struct Release {
    Call& call;
    Handles& handles;
    ~Release() {
      std::lock_guard<std::mutex> hold(call.lock);
      if (call.abandoned) handles.request = nullptr;
      call.request = nullptr;
    }
  } release{call, handles};
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(handles.request, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

  std::wstring headers;
  if (!request.body.empty()) headers += L"Content-Type: application/octet-stream\r\n";
  if (!request.bearer.empty())
    headers += L"Authorization: Bearer " + Wide(request.bearer) + L"\r\n";
  const DWORD bodySize = static_cast<DWORD>(request.body.size());
  if (!WinHttpSendRequest(
          handles.request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
          static_cast<DWORD>(-1), const_cast<char*>(request.body.data()), bodySize, bodySize, 0) ||
      !WinHttpReceiveResponse(handles.request, nullptr))
    return fail(Failure(GetLastError()));

  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(handles.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return fail("broken answer");
  wchar_t retryAfter[32] = {};
  size = sizeof retryAfter;
  if (WinHttpQueryHeaders(handles.request, WINHTTP_QUERY_RETRY_AFTER, WINHTTP_HEADER_NAME_BY_INDEX,
                          retryAfter, &size, WINHTTP_NO_HEADER_INDEX)) {
    std::string value;
    for (const wchar_t* c = retryAfter; *c; ++c) value += *c < 128 ? static_cast<char>(*c) : '?';
    answer.retryAfterSeconds = platform_internal::RetryAfterSeconds(value);
  }
  char buffer[16384];
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(handles.request, buffer, sizeof buffer, &got))
      return fail(Failure(GetLastError()));
    if (got == 0) break;
    if (got > request.maxAnswerBytes - answer.body.size()) return fail("answer too long");
    answer.body.append(buffer, got);
    // The time-outs count each wait alone: a server that trickles its answer ends here.
    if (GetTickCount64() > deadline) return fail("no answer in time");
  }
  // A server that closes early has sent less than it promised.
  DWORD promised = 0;
  size = sizeof promised;
  if (WinHttpQueryHeaders(handles.request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &promised, &size,
                          WINHTTP_NO_HEADER_INDEX) &&
      promised != answer.body.size())
    return fail("broken answer");
  answer.status = static_cast<int>(status);
  return answer;
}

void Start(int id, const WebRequest& request) {
  auto call = std::make_shared<Call>();
  call->deadline = GetTickCount64() + std::max(1, request.timeLimitMilliseconds);
  calls[id] = call;
  std::thread([call, request] {
    WebAnswer answer = Run(request, *call);
    std::lock_guard<std::mutex> hold(call->lock);
    if (call->abandoned) return;
    call->answer = std::move(answer);
    call->done = true;
  }).detach();
}

bool Finished(int id, WebAnswer& answer) {
  auto found = calls.find(id);
  if (found == calls.end()) return false;
  {
    Call& call = *found->second;
    std::lock_guard<std::mutex> hold(call.lock);
    if (!call.done && GetTickCount64() > call.deadline) {
      call.abandoned = true;
      if (call.request) WinHttpCloseHandle(call.request);
      call.request = nullptr;
      call.answer = WebAnswer{};
      call.answer.failure = "no answer in time";
      call.done = true;
    }
    if (!call.done) return false;
    answer = std::move(call.answer);
  }
  calls.erase(found);
  return true;
}

void Drop(int id) {
  calls.erase(id);
}

constexpr WebTransport kWinHttp = {.start = Start, .finished = Finished, .drop = Drop};

}  // namespace

const WebTransport& LinkedWebTransport() {
  return kWinHttp;
}
