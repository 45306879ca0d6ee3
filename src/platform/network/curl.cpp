// libcurl's transport (Linux): one thread of its own runs every request through curl's multi
// interface. The game only hands requests over and picks answers up under a lock that the thread
// never holds while it waits for the network.
#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/network/transport.h"

namespace {

constexpr long kConnectLimitMilliseconds = 10000;

// One request with its curl handle and the answer gathered so far. It is kept behind a unique_ptr
// so that its address never changes: curl holds raw pointers to it and to the body it sends until
// the handle is cleaned up.
struct Transfer {
  int id = 0;
  WebRequest request;
  std::string caFile;
  WebAnswer answer;
  bool tooLong = false;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;

  ~Transfer() {
    // The handle goes first, since it still refers to the header list.
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

// Called by curl for each piece of the body; its element size is always 1, so the second size is
// the byte count.
size_t Write(char* data, size_t, size_t size, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  // The body never outgrows the limit, so the subtraction cannot wrap. With a limit of 10 and 8
  // bytes kept, a piece of 3 exceeds the 2 left and is refused whole.
  if (size > transfer.request.maxAnswerBytes - transfer.answer.body.size()) {
    transfer.tooLong = true;
    return 0;  // ends the transfer
  }
  transfer.answer.body.append(data, size);
  return size;
}

size_t Header(char* data, size_t, size_t size, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::string line(data, size);
  static const std::string kName = "retry-after:";
  // A new status line (after "100 Continue") starts the headers again.
  if (line.rfind("HTTP/", 0) == 0) transfer.answer.retryAfterSeconds = -1;
  // The length check keeps std::equal within the line. From "Retry-After: 120" the text " 120"
  // goes on, with its leading space and line end.
  if (line.size() > kName.size() &&
      std::equal(kName.begin(), kName.end(), line.begin(),
                 [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); }))
    transfer.answer.retryAfterSeconds =
        platform_internal::RetryAfterSeconds(line.substr(kName.size()));
  return size;
}

void Prepare(Transfer& transfer) {
  const WebRequest& request = transfer.request;
  CURL* easy = transfer.easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back as a plain 3xx answer, so the request never moves on to an address that
  // was not checked.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // A proxy of the system serves other computers, never this one.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // Keeps curl's timeouts from using signals, which do not suit a program with several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Curl takes 0 as no limit, so 0 or less becomes 1 ms. A limit of 30000 leaves 10000 for
  // connecting; one of 4000 leaves all 4000.
  const long limit = std::max(1, request.timeLimitMilliseconds);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(limit, kConnectLimitMilliseconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limit);
  // Stops an answer early when the server announces too large a size; Write catches one that comes
  // without a size. The cap keeps the value within curl's signed type.
  curl_easy_setopt(
      easy, CURLOPT_MAXFILESIZE_LARGE,
      static_cast<curl_off_t>(std::min<std::size_t>(request.maxAnswerBytes, 1ull << 40)));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  if (!transfer.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, transfer.caFile.c_str());
  if (request.method == "POST") curl_easy_setopt(easy, CURLOPT_POST, 1L);
  if (request.method == "DELETE") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
  // An empty POST passes its size of 0 too; otherwise curl would ask its read callback for a body.
  if (!request.body.empty() || request.method == "POST") {
    // The size is given, so zero bytes in the body are sent as well. Curl does not copy the body,
    // which therefore stays in the Transfer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  }
  // Sent at once, without first asking whether the server wants the body.
  transfer.headers = curl_slist_append(transfer.headers, "Expect:");
  // An empty body goes without a type, where curl would name a form.
  transfer.headers = curl_slist_append(
      transfer.headers,
      request.body.empty() ? "Content-Type:" : "Content-Type: application/octet-stream");
  if (!request.bearer.empty())
    transfer.headers =
        curl_slist_append(transfer.headers, ("Authorization: Bearer " + request.bearer).c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
}

// The flag is tested first: when Write refuses a piece, curl reports only a write error, which
// would read as "broken answer".
std::string Failure(CURLcode result, bool tooLong) {
  if (tooLong || result == CURLE_FILESIZE_EXCEEDED) return "answer too long";
  switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
      return "no answer in time";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return "cannot reach the server";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "untrusted server";
    case CURLE_SSL_CONNECT_ERROR:
      return "secure connection failed";
    default:
      return "broken answer";
  }
}

// Any HTTP status counts as an answer, a 404 too. On failure a partly received body and the retry
// time are thrown away, leaving status 0 and a reason.
void Finish(Transfer& transfer, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  WebAnswer& answer = transfer.answer;
  if (result == CURLE_OK && status >= 100 && status <= 999) {
    answer.status = static_cast<int>(status);
    return;
  }
  answer = WebAnswer{};
  answer.failure = Failure(result, transfer.tooLong);
}

// What the game and the thread share, under the lock.
struct Shared {
  std::mutex lock;
  std::vector<std::unique_ptr<Transfer>> handedOver;
  std::vector<int> dropped;
  std::map<int, WebAnswer> answers;
  bool quit = false;
};

// The thread alone touches the easy handles and running_. The game's calls only change the shared
// lists under the lock, then wake the thread with curl_multi_wakeup, which curl allows from
// another thread.
class Worker {
 public:
  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
  }
  ~Worker() {
    {
      std::lock_guard<std::mutex> hold(shared_.lock);
      shared_.quit = true;
    }
    // Cuts the poll short so that join returns soon; the multi handle may go only once the thread
    // has ended.
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  void Hand(std::unique_ptr<Transfer> transfer) {
    {
      std::lock_guard<std::mutex> hold(shared_.lock);
      shared_.handedOver.push_back(std::move(transfer));
    }
    // A wake-up sent while the thread is not polling is not lost: its next poll returns at once.
    curl_multi_wakeup(multi_);
  }

  bool Take(int id, WebAnswer& answer) {
    std::lock_guard<std::mutex> hold(shared_.lock);
    auto found = shared_.answers.find(id);
    if (found == shared_.answers.end()) return false;
    answer = std::move(found->second);
    shared_.answers.erase(found);
    return true;
  }

  // Covers both cases: an answer already waiting is erased here, and a transfer still running is
  // removed by the thread.
  void Drop(int id) {
    {
      std::lock_guard<std::mutex> hold(shared_.lock);
      shared_.answers.erase(id);
      shared_.dropped.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }

 private:
  void Remove(int id) {
    auto found = running_.find(id);
    if (found == running_.end()) return;
    // The handle must leave the multi before the erase, which destroys the Transfer and cleans the
    // handle up. An id no longer running is ignored above.
    curl_multi_remove_handle(multi_, found->second->easy);
    running_.erase(found);
  }

  void Run() {
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> handedOver;
      std::vector<int> dropped;
      {
        std::lock_guard<std::mutex> hold(shared_.lock);
        if (shared_.quit) break;
        // Swapping empties the shared lists in a moment, so the lock is free again before any curl
        // work.
        handedOver.swap(shared_.handedOver);
        dropped.swap(shared_.dropped);
      }
      for (auto& transfer : handedOver) {
        Prepare(*transfer);
        curl_multi_add_handle(multi_, transfer->easy);
        running_[transfer->id] = std::move(transfer);
      }
      // Done after the adding, so a request handed over and dropped within the same pass is found
      // and removed.
      for (int id : dropped) Remove(id);
      int stillRunning = 0;
      curl_multi_perform(multi_, &stillRunning);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // The message is used before Remove, since taking the handle out of the multi makes it
        // invalid.
        Finish(*transfer, message->data.result);
        {
          std::lock_guard<std::mutex> hold(shared_.lock);
          shared_.answers[transfer->id] = std::move(transfer->answer);
        }
        Remove(transfer->id);
      }
      // Sleeps until there is network activity, a curl timeout or a wake-up, for a second at most.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Requests still running at the end are abandoned without an answer.
    for (auto& [id, transfer] : running_) curl_multi_remove_handle(multi_, transfer->easy);
    running_.clear();
  }

  Shared shared_;
  CURLM* multi_ = nullptr;
  std::map<int, std::unique_ptr<Transfer>> running_;  // the thread's own
  std::thread thread_;
};

// Made at the first request, so a run that never uses the network starts no thread; ended with
// the program.
Worker& TheWorker() {
  static Worker worker;
  return worker;
}

void Start(int id, const WebRequest& request) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  // A copy, so the caller's request may go as soon as this returns.
  transfer->request = request;
  // Tests trust a certificate authority of their own as curl's own tool does.
  if (const char* caFile = std::getenv("CURL_CA_BUNDLE")) transfer->caFile = caFile;
  TheWorker().Hand(std::move(transfer));
}

bool Finished(int id, WebAnswer& answer) {
  return TheWorker().Take(id, answer);
}

void Drop(int id) {
  TheWorker().Drop(id);
}

constexpr WebTransport kCurl = {.start = Start, .finished = Finished, .drop = Drop};

}  // namespace

const WebTransport& LinkedWebTransport() {
  return kCurl;
}
