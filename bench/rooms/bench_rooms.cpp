// The room server under load: 2,000 simulated clients in rooms of six on loopback, each
// sending its car's transform 20 times a second, relayed by one server thread to the five
// others of its room. Measures the relay latency (send to arrival at another client), the
// server thread's CPU and the messages it takes and passes on per second. Bounded: setup
// gives up after 60 s, the measurement runs a fixed time, and the run stops by itself.
//
// Figures (counters): p50_us, p99_us, p999_us, max_us, server_cpu_pct (of one core),
// in_per_s and out_per_s (transform records), lost_pct (records that never arrived),
// cpu_us_per_out (server CPU per record passed on) and load_avg (the machine's, for context).

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/client/ClientSession.h"
#include "platform/net/wire/EnetLibrary.h"
#include "server/RoomServer.h"
#include "server/ServerLog.h"

namespace kerbside {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoomSize = 6;
constexpr int kThreads = 4;     // client threads, each with one ENet host
constexpr double kRateHz = 20.0;
constexpr double kWarmUp = 2.0;  // seconds of sending before measuring
constexpr double kSetupLimit = 60.0;
constexpr size_t kRing = 128;   // send times kept per client, by sequence

int64_t NowUs() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count(); }

double ThreadCpuSeconds(pthread_t thread) {
  clockid_t clock;
  timespec ts{};
  if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0.0;
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct SimClient {
  ClientSession session;
  ENetPeer* peer = nullptr;
  int room = 0;
  bool creator = false;
  std::atomic<uint32_t> view{0};  // its object, once made (read by the main thread)
  std::atomic<int> actor{0};
  uint16_t sequence = 0;
  int64_t nextSendUs = 0;
  int64_t nextTryUs = 0;  // a join that found no room yet tries again later
  std::array<std::atomic<int64_t>, kRing> sentAt{};
};

// What every client thread shares: the clients, who is who in each room, and the phase.
struct Load {
  std::vector<std::unique_ptr<SimClient>> clients;
  std::vector<std::array<int, kRoomSize + 1>> actors;  // room -> actor -> client index (-1 none)
  std::atomic<int> phase{0};                           // 0 setup, 1 sending, 2 stop
  std::atomic<bool> measuring{false};
  std::atomic<uint64_t> sent{0};
  std::atomic<uint64_t> expected{0};
};

struct ThreadResult {
  std::vector<uint32_t> latencies;  // microseconds
  uint64_t received = 0;
};

void Send(SimClient& c) {
  for (const OutgoingPacket& out : c.session.TakeOutgoing()) {
    ENetPacket* packet =
        enet_packet_create(out.bytes.data(), out.bytes.size(), out.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(c.peer, out.channel, packet) != 0) enet_packet_destroy(packet);
  }
}

// One client thread: its host carries clients [first, last) through connecting, joining
// their rooms and sending, and times every record that reaches them.
void ClientThread(Load& load, int first, int last, uint16_t port, ThreadResult& result) {
  ENetHost* host = enet_host_create(nullptr, last - first, net::kChannelCount, 0, 0);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  for (int i = first; i < last; ++i) {
    SimClient& c = *load.clients[i];
    c.session.SetNickName("Sim " + std::to_string(i));
    c.session.BeginConnect();
    c.peer = enet_host_connect(host, &address, net::kChannelCount, 0);
    c.peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    enet_peer_timeout(c.peer, 0, 10000, 30000);
  }
  result.latencies.reserve(4'000'000 / kThreads);
  while (load.phase.load() < 2) {
    ENetEvent event;
    // Waits up to a millisecond for traffic: no spinning, and no sleeping through arrivals.
    for (int got = enet_host_service(host, &event, 1); got > 0; got = enet_host_check_events(host, &event)) {
      const int index = static_cast<int>(reinterpret_cast<intptr_t>(event.peer->data));
      SimClient& c = *load.clients[index];
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        c.session.OnTransportConnected();
        Send(c);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        std::span<const uint8_t> bytes(event.packet->data, event.packet->dataLength);
        if (event.channelID == net::kTransformChannel) {
          // Timed straight from the record: who sent it (its view's actor) and when.
          if (std::optional<net::TransformRecord> r = net::DecodeTransform(bytes); r && load.measuring.load()) {
            const int actor = static_cast<int>(r->viewId / net::Limits::kViewsPerActor);
            const int sender = actor <= kRoomSize ? load.actors[c.room][actor] : -1;
            if (sender >= 0) {
              const int64_t at = load.clients[sender]->sentAt[r->sequence % kRing].load(std::memory_order_relaxed);
              if (at > 0) result.latencies.push_back(static_cast<uint32_t>(std::max<int64_t>(0, NowUs() - at)));
              ++result.received;
            }
          }
        } else {
          c.session.OnPacket(bytes, event.channelID);
          c.session.TakeEvents();
          Send(c);
        }
        enet_packet_destroy(event.packet);
      }
    }
    const int64_t now = NowUs();
    for (int i = first; i < last; ++i) {
      SimClient& c = *load.clients[i];
      if (load.phase.load() == 0) {
        // Creators open their rooms; the others join once their room exists.
        if (c.session.connected() && !c.session.inRoom() && now >= c.nextTryUs &&
            !c.session.pending(net::MessageKind::CreateRoom) && !c.session.pending(net::MessageKind::JoinRoom)) {
          c.nextTryUs = now + 100000;
          if (c.creator) c.session.CreateRoom("Load " + std::to_string(c.room), {kRoomSize, true, true});
          else c.session.JoinRoom("Load " + std::to_string(c.room));
        }
        if (c.session.inRoom() && c.view == 0) {
          c.actor = c.session.room()->localActor;
          c.view = c.session.Instantiate("Crate", {0, 0, 0}, {0, 0, 0, 1}).value_or(0);
          c.nextSendUs = now + static_cast<int64_t>((i * 7919) % 50000);  // spread over a period
        }
        Send(c);
        continue;
      }
      if (c.view == 0 || now < c.nextSendUs) continue;
      c.nextSendUs += static_cast<int64_t>(1e6 / kRateHz);
      net::TransformRecord r;
      r.viewId = c.view.load();
      r.sequence = ++c.sequence;
      r.timeMs = static_cast<uint32_t>(now / 1000);
      r.position = {static_cast<float>(c.sequence % 100), 0.0f, 0.0f};
      c.sentAt[r.sequence % kRing].store(NowUs(), std::memory_order_relaxed);
      if (c.session.SendTransform(r)) {
        Send(c);
        if (load.measuring.load()) {
          load.sent.fetch_add(1, std::memory_order_relaxed);
          load.expected.fetch_add(c.session.room()->players.size() - 1, std::memory_order_relaxed);
        }
      }
    }
    enet_host_flush(host);
  }
  for (int i = first; i < last; ++i) enet_peer_disconnect_now(load.clients[i]->peer, 0);
  enet_host_destroy(host);
}

void BM_RoomRelay(benchmark::State& state) {
  const int clientCount = static_cast<int>(state.range(0));
  const double seconds = static_cast<double>(state.range(1));
  net::EnsureEnet();
  for (auto _ : state) {
    ServerLog log;
    ServerOptions options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.settings.maxClients = static_cast<size_t>(clientCount) + 16;
    options.settings.templates = {"Crate"};
    RoomServer server(options, log);
    std::string error;
    if (!server.Start(&error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::atomic<bool> stop{false};
    std::thread serverThread([&] { server.Run(stop); });
    pthread_setname_np(serverThread.native_handle(), "rooms-server");

    Load load;
    const int rooms = (clientCount + kRoomSize - 1) / kRoomSize;
    load.actors.assign(rooms, {});
    for (auto& room : load.actors) room.fill(-1);
    for (int i = 0; i < clientCount; ++i) {
      auto c = std::make_unique<SimClient>();
      c->room = i / kRoomSize;
      c->creator = i % kRoomSize == 0;
      load.clients.push_back(std::move(c));
    }
    std::vector<ThreadResult> results(kThreads);
    std::vector<std::thread> threads;
    const int share = (clientCount + kThreads - 1) / kThreads;
    for (int t = 0; t < kThreads; ++t) {
      const int first = t * share, last = std::min(clientCount, first + share);
      threads.emplace_back(ClientThread, std::ref(load), first, last, server.port(), std::ref(results[t]));
    }

    // Setup: every client in its room with its object made.
    const auto setupDeadline = Clock::now() + std::chrono::duration<double>(kSetupLimit);
    bool ready = false;
    while (!ready && Clock::now() < setupDeadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ready = std::all_of(load.clients.begin(), load.clients.end(), [](const auto& c) { return c->view != 0; });
    }
    if (ready) {
      for (int i = 0; i < clientCount; ++i) {
        const SimClient& c = *load.clients[i];
        load.actors[c.room][c.actor.load()] = i;
      }
      load.phase = 1;
      std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUp));
      const ServerStats before = server.Stats();
      const double cpuBefore = ThreadCpuSeconds(serverThread.native_handle());
      const auto started = Clock::now();
      load.measuring = true;
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      load.measuring = false;
      const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
      const double cpu = ThreadCpuSeconds(serverThread.native_handle()) - cpuBefore;
      const ServerStats after = server.Stats();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last records land

      std::vector<uint32_t> all;
      uint64_t received = 0;
      load.phase = 2;
      for (std::thread& t : threads) t.join();
      threads.clear();
      for (ThreadResult& r : results) {
        all.insert(all.end(), r.latencies.begin(), r.latencies.end());
        received += r.received;
      }
      std::sort(all.begin(), all.end());
      auto at = [&](double q) { return all.empty() ? 0.0 : static_cast<double>(all[std::min(all.size() - 1, size_t(q * all.size()))]); };
      state.counters["clients"] = clientCount;
      state.counters["rooms"] = rooms;
      state.counters["p50_us"] = at(0.50);
      state.counters["p99_us"] = at(0.99);
      state.counters["p999_us"] = at(0.999);
      state.counters["max_us"] = all.empty() ? 0.0 : all.back();
      state.counters["server_cpu_pct"] = 100.0 * cpu / elapsed;
      state.counters["in_per_s"] = (after.received - before.received) / elapsed;
      state.counters["out_per_s"] = (after.relayed - before.relayed) / elapsed;
      const double expected = static_cast<double>(load.expected.load());
      state.counters["lost_pct"] = expected > 0 ? 100.0 * std::max(0.0, 1.0 - received / expected) : 0.0;
      state.counters["kicked"] = after.kicked;
      // Server CPU per record passed on, and how busy the machine was (others' work included).
      const double out = static_cast<double>(after.relayed - before.relayed);
      state.counters["cpu_us_per_out"] = out > 0 ? 1e6 * cpu / out : 0.0;
      double loads[1] = {0.0};
      if (getloadavg(loads, 1) == 1) state.counters["load_avg"] = loads[0];
    } else {
      load.phase = 2;
      for (std::thread& t : threads) t.join();
      threads.clear();
    }
    stop = true;
    serverThread.join();
    if (!ready) state.SkipWithError("the clients did not all reach their rooms within 60 s");
  }
}
BENCHMARK(BM_RoomRelay)->Args({2000, 10})->Args({1000, 10})->Args({300, 10})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
