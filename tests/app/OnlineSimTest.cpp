// Online free roam end to end, as three programs: one kerbside-rooms and two kerbside sim
// on loopback, playing data/scripts/online_host.jsonl and online_guest.jsonl. Both log in,
// the host creates a room, the guest joins it from the list, both set ready, each drives its
// car, and each one's dump shows the other's car where the other drove it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"
#include "platform/engine/Paths.h"
#include "support/TestWorld.h"

extern char** environ;

namespace kerbside {
namespace {

using nlohmann::json;

// A program started with its standard output on a pipe (standard error to a file).
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::filesystem::path& errors) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = fdopen(out[0], "r");
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) std::fclose(out_);
  }

  bool started() const { return pid_ > 0 && out_; }
  // One line of its output without the line end, or nothing at its end.
  std::optional<std::string> Line() {
    char* text = nullptr;
    size_t size = 0;
    const ssize_t n = getline(&text, &size, out_);
    std::optional<std::string> line;
    if (n >= 0) line = std::string(text, n > 0 && text[n - 1] == '\n' ? n - 1 : n);
    std::free(text);
    return line;
  }
  std::vector<std::string> Rest() {
    std::vector<std::string> lines;
    while (auto line = Line()) lines.push_back(*line);
    return lines;
  }
  void Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
  }
  // Waits for it to end; its exit status, or -1 when it did not exit normally.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
};

struct Played {
  int status = -1;
  std::vector<json> answers;
};

// The object dump of `path` (the last one in the answers), or null.
json Dump(const Played& played, const std::string& path) {
  json found;
  for (const json& answer : played.answers) {
    if (answer.contains("object") && answer["object"].is_object() && answer["object"].value("path", "") == path) {
      found = answer["object"];
    }
  }
  return found;
}

Vector3 PositionOf(const json& dump) {
  const json& p = dump.at("position");
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

json ComponentOf(const json& dump, const std::string& type) {
  for (const json& c : dump.at("components")) {
    if (c.at("type") == type) return c;
  }
  return nullptr;
}

TEST(OnlineSimTest, TwoPlayersSeeEachOtherDriveThroughTheirOwnRoomServer) {
  TestWorld world;  // for its folder
  const std::filesystem::path dir = world.dataDir();
  Child rooms({KERBSIDE_ROOMS_PROGRAM, "--port", "0", "--bind", "127.0.0.1", "--log", (dir / "rooms.log").string()},
              dir / "rooms.err");
  ASSERT_TRUE(rooms.started());
  std::optional<std::string> listening = rooms.Line();
  ASSERT_TRUE(listening) << "kerbside-rooms said nothing";
  const size_t colon = listening->rfind(':');
  ASSERT_NE(colon, std::string::npos) << *listening;
  const std::string address = "127.0.0.1:" + listening->substr(colon + 1);

  auto play = [&](const std::string& who, const char* seed) {
    return std::vector<std::string>{KERBSIDE_PROGRAM,
                                    "sim",
                                    "--realtime",
                                    "--seed",
                                    seed,
                                    "--rooms",
                                    address,
                                    "--data-dir",
                                    (dir / who).string(),
                                    "--script",
                                    (Paths::ContentDir() / "scripts" / ("online_" + who + ".jsonl")).string()};
  };
  Played host, guest;
  auto run = [&](const std::vector<std::string>& args, const std::string& who, Played& played) {
    Child sim(args, dir / (who + ".err"));
    if (!sim.started()) return;
    for (const std::string& line : sim.Rest()) {
      played.answers.push_back(json::parse(line, nullptr, false));
    }
    played.status = sim.Wait();
  };
  std::thread hostThread(run, play("host", "1"), "host", std::ref(host));
  std::thread guestThread(run, play("guest", "2"), "guest", std::ref(guest));
  hostThread.join();
  guestThread.join();
  rooms.Signal(SIGTERM);
  EXPECT_EQ(rooms.Wait(), 0) << "kerbside-rooms stops cleanly on SIGTERM";

  for (const Played* p : {&host, &guest}) {
    EXPECT_EQ(p->status, 0);
    for (const json& answer : p->answers) EXPECT_FALSE(answer.is_discarded() || answer.contains("error")) << answer;
  }
  ASSERT_FALSE(host.answers.empty());
  ASSERT_FALSE(guest.answers.empty());

  // The host made the room and is its master; the guest found it in the list, half full.
  EXPECT_EQ(ComponentOf(Dump(host, "LobbyCanvas"), "LobbyMainPanelTolv")["isMasterClient"], true);
  EXPECT_EQ(ComponentOf(Dump(guest, "LobbyCanvas/RoomListPanel/RoomListContent/Kerbside Duo/RoomPlayersText"),
                        "Text")["text"],
            "1 / 2");
  EXPECT_EQ(ComponentOf(Dump(host, "Network"), "TolvNetwork")["feedback"], "New Player : Guest Has Entered The Room");
  EXPECT_EQ(Dump(guest, "LobbyCanvas/InsideRoomPanel/StartGameButton")["activeInHierarchy"], false);

  // Each dumped its own car, then the other's: the same place, and far from where it began.
  const json hostCar = Dump(host, "Hatchback (1001)");
  const json guestCar = Dump(guest, "Saloon (2001)");
  const json hostSeenByGuest = Dump(guest, "Hatchback (1001)");
  const json guestSeenByHost = Dump(host, "Saloon (2001)");
  ASSERT_FALSE(hostCar.is_null() || guestCar.is_null() || hostSeenByGuest.is_null() || guestSeenByHost.is_null());
  EXPECT_EQ(ComponentOf(hostSeenByGuest, "NetworkedVehicle")["remote"], true);
  EXPECT_EQ(ComponentOf(guestSeenByHost, "NetworkedVehicle")["remote"], true);
  EXPECT_LT(Vec3::Distance(PositionOf(hostCar), PositionOf(hostSeenByGuest)), 0.3f);
  EXPECT_LT(Vec3::Distance(PositionOf(guestCar), PositionOf(guestSeenByHost)), 0.3f);
  EXPECT_LT(std::abs(Mathf::DeltaAngle(hostCar["yaw"].get<float>(), hostSeenByGuest["yaw"].get<float>())), 1.0f);
  EXPECT_LT(std::abs(Mathf::DeltaAngle(guestCar["yaw"].get<float>(), guestSeenByHost["yaw"].get<float>())), 1.0f);
  // Driven away from the spawn row at z = -150: the host straight ahead, the guest turning.
  EXPECT_GT(PositionOf(hostCar).z, -145.0f);
  EXPECT_GT(PositionOf(guestCar).z, -145.0f);
  EXPECT_GT(std::abs(Mathf::DeltaAngle(0.0f, guestCar["yaw"].get<float>())), 10.0f) << "the guest steered";
}

}  // namespace
}  // namespace kerbside
