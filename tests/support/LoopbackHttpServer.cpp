/*
 * Takes connections one at a time on a background thread, which polls the listener, accepts, and
 * then answers or parks the client. The constructor listens before it starts that thread, so
 * clients can connect as soon as it returns. Serve and Hold set the reply state under a mutex, and
 * it applies to connections handled afterwards.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace kerbside {

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("no socket for the test server");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0) {
    close(listener_);
    throw std::runtime_error("the test server cannot listen");
  }
  // Port 0 let the kernel choose, so the real port has to be read back for Url.
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  // The loop notices the flag after at most one 50 ms poll once it is idle; closing the listener
  // before the join would pull it from under that poll.
  thread_.join();
  close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Serve(int status, std::string body) {
  std::lock_guard lock(mutex_);
  status_ = status;
  body_ = std::move(body);
  hold_ = false;
}

void LoopbackHttpServer::Hold() {
  std::lock_guard lock(mutex_);
  hold_ = true;
}

void LoopbackHttpServer::Run() {
  std::vector<int> held;
  while (!stopping_) {
    pollfd wait{listener_, POLLIN, 0};
    if (poll(&wait, 1, 50) <= 0) continue;
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    ++requests_;
    bool hold;
    {
      // Copies the flag and lets go of the lock, because Answer takes the same non-recursive mutex
      // and would deadlock.
      std::lock_guard lock(mutex_);
      hold = hold_;
    }
    if (hold) {
      held.push_back(client);
    } else {
      Answer(client);
      close(client);
    }
  }
  for (int client : held) close(client);
}

void LoopbackHttpServer::Answer(int client) {
  // Reads the request head (the fetch sends no body), then answers and closes.
  std::string request;
  char buffer[1024];
  // Searches all the text so far, since the blank line ending the head may be split between two
  // reads.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd wait{client, POLLIN, 0};
    if (poll(&wait, 1, 1000) <= 0) return;
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  std::string response;
  {
    std::lock_guard lock(mutex_);
    response = "HTTP/1.1 " + std::to_string(status_) + (status_ == 200 ? " OK" : " Error") +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body_.size()) +
               "\r\nConnection: close\r\n\r\n" + body_;
  }
  for (size_t sent = 0; sent < response.size();) {
    // One send may take only part of the response; MSG_NOSIGNAL makes a vanished client an error
    // return instead of a SIGPIPE that ends the test program.
    const ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace kerbside
