// HTTP/1.1 over Boost.Beast: requests read with limits on their head, body and time, answered
// on a pool of threads of their own (they may wait for the database), so a slow client or a
// slow answer never holds the others.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <string>

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;
// The answer to a request from the given client address.
using Handler = std::function<Response(const Request&, const std::string& peer)>;

// {"error": "..."} with the status.
Response ErrorResponse(int status, const std::string& message, bool close = false);

struct HttpLimits {
  std::size_t headBytes = 8 * 1024;
  std::size_t bodyBytes = 256 * 1024;
  std::chrono::seconds requestTime{10};
  int maxClients = 1000;
};

class HttpServer {
 public:
  HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& at,
             HttpLimits limits, Handler handler, boost::asio::thread_pool& answering);
  unsigned short Port() const { return acceptor_.local_endpoint().port(); }

 private:
  void Accept();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  HttpLimits limits_;
  Handler handler_;
  boost::asio::thread_pool& answering_;
  std::atomic<int> clients_{0};
  boost::asio::steady_timer pause_;
};
