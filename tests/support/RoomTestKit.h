#pragma once
// A room server on a loopback port of its own (a thread of the test), players that are
// bare room clients driven by the test, and waiting on real time while the network works.
// Header-only: programs that include it link kerbside_server and kerbside_netclient.

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client/RoomClient.h"
#include "server/RoomServer.h"
#include "server/ServerLog.h"
#include "support/TestWorld.h"

namespace kerbside {

class LoopbackServer {
 public:
  // The six vehicle templates, and "Crate" for tests that need a plain object.
  static ServerSettings DefaultSettings() {
    ServerSettings settings;
    settings.templates = {"Hatchback", "Saloon", "Taxi", "Pickup", "CityBus", "TowTruck", "Crate"};
    return settings;
  }

  explicit LoopbackServer(ServerSettings settings = DefaultSettings()) : server_(Options(std::move(settings)), log_) {
    log_.KeepLines(true);
    std::string error;
    if (!server_.Start(&error)) throw std::runtime_error("the room server did not start: " + error);
    thread_ = std::thread([this] { server_.Run(stop_); });
  }
  ~LoopbackServer() { Stop(); }

  // Shuts the server down (every client hears ServerShutdown); safe to call twice.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  uint16_t port() const { return server_.port(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
  ServerStats Stats() const { return server_.Stats(); }
  const ServerLog& log() const { return log_; }

 private:
  static ServerOptions Options(ServerSettings settings) {
    ServerOptions options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.settings = std::move(settings);
    return options;
  }

  ServerLog log_;
  RoomServer server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Waits in real time, a millisecond at a time, until `done` holds or `seconds` pass.
inline bool WaitUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& tick = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (tick) tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs the test world's frames (with a short real pause between them) until `done` holds.
inline bool StepWorldUntil(TestWorld& world, const std::function<bool()>& done, double seconds = 5.0) {
  return WaitUntil(done, seconds, [&] { world.Step(); });
}

// Runs the test world's frames for `seconds` of real time, so that peers get to answer.
inline void StepWorldFor(TestWorld& world, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Another player: a bare room client the test drives, keeping every event it heard.
class TestPeer {
 public:
  explicit TestPeer(std::string nick) { client_.session().SetNickName(std::move(nick)); }

  RoomClient& client() { return client_; }
  ClientSession& session() { return client_.session(); }
  std::vector<ClientEvent>& events() { return events_; }

  void Pump() {
    for (ClientEvent& e : client_.Pump()) events_.push_back(std::move(e));
  }
  // Pumps until `done` holds; false after `seconds`.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
    return WaitUntil(done, seconds, [this] { Pump(); });
  }
  template <class E>
  bool Heard() const {
    for (const ClientEvent& e : events_) {
      if (std::holds_alternative<E>(e)) return true;
    }
    return false;
  }
  template <class E>
  bool PumpUntilHeard(double seconds = 5.0) {
    return PumpUntil([this] { return Heard<E>(); }, seconds);
  }
  template <class E>
  std::vector<E> All() const {
    std::vector<E> found;
    for (const ClientEvent& e : events_) {
      if (const E* event = std::get_if<E>(&e)) found.push_back(*event);
    }
    return found;
  }

  // Connects and waits for the welcome.
  bool Connect(const std::string& address) {
    return client_.Connect(address) && PumpUntilHeard<netevent::Connected>();
  }
  bool Create(const std::string& room, int maxPlayers = 6) {
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    return session().CreateRoom(room, options) && PumpUntilHeard<netevent::JoinedRoom>();
  }
  bool Join(const std::string& room) {
    return session().JoinRoom(room) && PumpUntilHeard<netevent::JoinedRoom>();
  }

 private:
  RoomClient client_;
  std::vector<ClientEvent> events_;
};

}  // namespace kerbside
