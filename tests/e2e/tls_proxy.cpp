/*
 * Runs nginx as a child process that ends TLS on a loopback port and passes plain HTTP on to the
 * server's port. The constructor does all the work in order: it picks a port, writes the
 * configuration, starts nginx and polls until the port accepts a connection. Each failure it
 * detects leaves a text in problem_, so callers look at Problem() before they use Address().
 */
#include "e2e/tls_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <fstream>

namespace e2e {

namespace {

// A port of 127.0.0.1 that nothing listens on now; 0 when none was found.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // The port field is still zero here, so bind lets the kernel pick an unused port, and
  // getsockname reads back which one it was.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  // Closing gives the port up again, so that nginx can bind it.
  close(fd);
  return port;
}

// A completed TCP connect is enough; no TLS handshake is tried.
bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

fs::path TestCertificates() {
  const char* value = std::getenv("ZIRKULON_E2E_CERTIFICATES");
  return value ? fs::path(value) : fs::path();
}

TlsProxy::TlsProxy(const fs::path& folder, int serverPort) : folder_(folder) {
  port_ = FreePort();
  if (port_ == 0 || TestCertificates().empty()) {
    problem_ = "no free port, or ZIRKULON_E2E_CERTIFICATES names no certificates";
    return;
  }
  fs::create_directories(folder_);
  // The trailing slash lets file names be appended directly, here and in the arguments below.
  const std::string at = folder_.string() + "/";
  const std::string certificates = TestCertificates().string() + "/";
  // One process, no workers: nothing to end but the one, and no user to switch to. Bodies and
  // answers stay in memory, the largest replay included.
  std::ofstream conf(folder_ / "nginx.conf");
  conf << "master_process off;\n"
       << "pid " << at << "nginx.pid;\n"
       << "error_log " << at << "error.log;\n"
       << "events { worker_connections 64; }\n"
       << "http {\n"
       << "  access_log off;\n";
  // nginx prepares these folders for its built-in modules at start, even those unused here;
  // without the lines it would turn to its compiled-in paths.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    conf << "  " << kind << "_temp_path " << at << kind << ";\n";
  conf << "  server {\n"
       << "    listen 127.0.0.1:" << port_ << " ssl;\n"
       << "    ssl_certificate " << certificates << "server.pem;\n"
       << "    ssl_certificate_key " << certificates << "server.key;\n"
       << "    client_max_body_size 300k;\n"
       << "    client_body_buffer_size 300k;\n"
       << "    location / {\n"
       << "      proxy_pass http://127.0.0.1:" << serverPort << ";\n"
       << "      proxy_set_header X-Forwarded-For $remote_addr;\n"
       << "      proxy_buffering off;\n"
       << "      proxy_read_timeout 30s;\n"
       << "    }\n"
       << "  }\n"
       << "}\n";
  // Closing flushes the stream, so nginx reads a complete file.
  conf.close();
  // With "daemon off" nginx doesn't fork away, so process_ stays the server itself. "-e" names the
  // log for errors that come before the configuration is read.
  process_ = ChildProcess({"/usr/sbin/nginx", "-p", at, "-e", at + "error.log", "-c",
                           at + "nginx.conf", "-g", "daemon off;"},
                          {{}, at + "output.log"});
  const auto deadline = Clock::now() + kReactLimit;
  while (Clock::now() < deadline && process_.Running() && !Answers(port_))
    process_.WaitExit(milliseconds(50));
  // The loop also ends at the deadline or when nginx exits, so both conditions are asked again.
  if (!process_.Running() || !Answers(port_))
    problem_ = "nginx did not start: " + FileBytes(folder_ / "output.log") + Log();
}

std::string TlsProxy::Address() const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace e2e
