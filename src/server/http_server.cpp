/*
 * Accepts connections and carries each through a loop of reading a request, answering it and
 * writing the answer. HttpServer counts the clients and makes a Session for each one it admits;
 * pending callbacks hold a shared pointer to the session, which keeps it alive. Socket callbacks
 * run on the session's strand, while the handler runs on the answering pool and its response is
 * posted back. The next request is read only after the previous answer is written, so answers keep
 * their order. A connection that is to close after its answer goes through Drain first.
 */
#include "server/http_server.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <memory>
#include <optional>

#include "server/cross_origin.h"
#include "server/json.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

Response ErrorResponse(int status, const std::string& message, bool close) {
  Response response{static_cast<http::status>(status), 11};
  response.set(http::field::content_type, "application/json; charset=utf-8");
  response.body() = "{\"error\": " + Quoted(message) + "}\n";
  if (close) response.keep_alive(false);
  return response;
}

namespace {

// What is read of a refused body before the connection closes, so that the client, still
// sending, reads the answer rather than a reset.
constexpr std::size_t kDrainBytes = 1 << 20;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const HttpLimits& limits, const Handler& handler,
          net::thread_pool& answering, std::atomic<int>& clients)
      : stream_(std::move(socket)),
        limits_(limits),
        handler_(handler),
        answering_(answering),
        clients_(clients) {
    beast::error_code ignored;
    peer_ = stream_.socket().remote_endpoint(ignored).address().to_string();
  }
  // Accept has already counted this client; the count falls once the last callback lets go of the
  // session.
  ~Session() { --clients_; }

  void Read() {
    // A Beast parser takes one message only, hence a new one each time; buffer_ is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.headBytes));
    parser_->body_limit(limits_.bodyBytes);
    // The whole request, head and body, within the time: a client sending slowly is cut off.
    stream_.expires_after(limits_.requestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->Received(error);
                     });
  }

 private:
  void Received(beast::error_code error) {
    if (error == http::error::body_limit) {
      // The rest of the body is still unread, so the connection cannot serve another request;
      // asking to close makes Send go on to Drain.
      Response response = ErrorResponse(413,
                                        "the body is larger than this server takes (" +
                                            std::to_string(limits_.bodyBytes) + " bytes)",
                                        true);
      // A page sending a game must read the refusal, or it would send the game again and again.
      const auto target = parser_->get().target();
      if (CrossOriginTarget({target.data(), target.size()})) AllowAnyOrigin(response);
      Send(std::move(response));
      return;
    }
    if (error == http::error::header_limit) {
      Send(ErrorResponse(431, "the request's head is too large", true));
      return;
    }
    // A client out of time has been cut off already: the stream closes on its timer.
    if (error && error != beast::error::timeout && parser_->got_some() &&
        error != http::error::end_of_stream && error != net::error::connection_reset &&
        error != net::error::eof) {
      Send(ErrorResponse(400, "the request is not valid HTTP", true));
      return;
    }
    // Left are a timeout, a closed or reset connection, or a failure before any byte of the
    // request: there is nobody to answer.
    if (error) return Close();
    auto request = std::make_shared<Request>(parser_->release());
    // No timer while the answer is made: that is the server's time, not the client's.
    stream_.expires_never();
    net::post(answering_, [self = shared_from_this(), request] {
      Response response;
      try {
        response = self->handler_(*request, self->peer_);
      } catch (const std::exception&) {
        response = ErrorResponse(500, "the server failed to answer");
      }
      if (!request->keep_alive()) response.keep_alive(false);
      // The stream is not for use from a pool thread; posting to its executor, the strand, keeps
      // Send in turn with the session's other callbacks.
      net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
        self->Send(std::move(response));
      });
    });
  }

  void Send(Response response) {
    const bool close = !response.keep_alive();
    response.prepare_payload();
    // async_write only refers to the message, so the callback's copy of this pointer keeps it
    // alive until the write ends.
    auto kept = std::make_shared<Response>(std::move(response));
    stream_.expires_after(limits_.requestTime);
    http::async_write(
        stream_, *kept,
        [self = shared_from_this(), kept, close](beast::error_code error, std::size_t) {
          if (error) return self->Close();
          if (close) return self->Drain();
          self->Read();
        });
  }

  void Drain() {
    beast::error_code ignored;
    // Closing only the sending side tells the client that the answer is complete while its own
    // bytes are still taken in.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once for the whole drain, not for each read: a client trickling bytes is still cut off
    // after two seconds.
    stream_.expires_after(std::chrono::seconds(2));
    DrainSome();
  }

  void DrainSome() {
    stream_.async_read_some(net::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code error, std::size_t got) {
                              self->drained_ += got;
                              // The check follows the addition, so with reads of 16 KiB at most 1
                              // MiB and 16 KiB are taken.
                              if (error || self->drained_ > kDrainBytes) return self->Close();
                              self->DrainSome();
                            });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  const HttpLimits& limits_;
  const Handler& handler_;
  net::thread_pool& answering_;
  std::atomic<int>& clients_;
  std::string peer_;
  char scratch_[16 * 1024];
  std::size_t drained_ = 0;
};

}  // namespace

HttpServer::HttpServer(net::io_context& io, const tcp::endpoint& at, HttpLimits limits,
                       Handler handler, net::thread_pool& answering)
    : io_(io),
      acceptor_(io, at),
      limits_(limits),
      handler_(std::move(handler)),
      answering_(answering),
      pause_(io) {
  Accept();
}

void HttpServer::Accept() {
  // Each socket gets a strand of its own, so the callbacks of one session do not overlap even when
  // several threads run the io_context.
  acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code error,
                                                       tcp::socket socket) {
    if (error) {
      // Out of file descriptors, say: try again shortly rather than spin.
      pause_.expires_after(std::chrono::milliseconds(100));
      pause_.async_wait([this](beast::error_code) { Accept(); });
      return;
    }
    // Counted first and compared after: with a limit of 1000, one more client makes 1001, is
    // uncounted again and closed without an answer.
    if (++clients_ > limits_.maxClients) {
      --clients_;
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      std::make_shared<Session>(std::move(socket), limits_, handler_, answering_, clients_)->Read();
    }
    Accept();
  });
}
