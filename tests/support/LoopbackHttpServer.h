#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: answers every GET with the status and body set
// last, or holds the connection without answering. Runs on its own thread until destroyed.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace kerbside {

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path = "/remote-config.json") const;
  void Serve(int status, std::string body);
  // Accepts and reads requests but never answers them.
  void Hold();
  int requests() const { return requests_; }

 private:
  void Run();
  void Answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  bool hold_ = false;
  std::thread thread_;
};

}  // namespace kerbside
