// Writes a starting corpus for each fuzz target: well-formed messages of every kind and
// short scripts of a session, so the fuzzers begin from inputs that reach deep.
//   fuzz_seeds DIR   -> DIR/control, DIR/transform, DIR/server, DIR/client

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/net/wire/ControlMessage.h"
#include "platform/net/wire/Messages.h"
#include "platform/net/wire/TransformRecord.h"

using namespace kerbside::net;
namespace fs = std::filesystem;

namespace {

// Repeating create_directories is harmless when the folder already exists, so every seed can go
// through here in any order. Binary mode keeps a byte that happens to equal a newline from being
// translated on platforms that do so.
void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The sender's clock follows the sequence number at 50 ms a step, so sequence 3 carries 150 ms.
Bytes Transform(uint32_t view, uint16_t sequence, float x) {
  TransformRecord r;
  r.viewId = view;
  r.sequence = sequence;
  r.timeMs = sequence * 50u;
  r.position = {x, 0.0f, 2.0f};
  r.velocity = {1.0f, 0.0f, 0.0f};
  auto bytes = EncodeTransform(r);
  return Bytes(bytes.begin(), bytes.end());
}

// One step of a server script: client (0-3) sends `packet` on `channel`.
void Packet(Bytes& script, int client, const Bytes& packet, int channel = 0) {
  // FuzzServer reads this byte back as client in bits 0-1, event in bits 2-3 (1 is a packet) and
  // channel in bit 4. Client 0 on channel 1 gives 0 + 4 + 16 = 20.
  script.push_back(static_cast<uint8_t>(client | (1 << 2) | (channel << 4)));
  // The length has to fit one byte. A packet of 300 bytes is cut to 255 here and in the insert
  // below alike, so the next step still begins where the reader expects it.
  script.push_back(static_cast<uint8_t>(std::min<size_t>(packet.size(), 255)));
  script.insert(script.end(), packet.begin(), packet.begin() + std::min<size_t>(packet.size(), 255));
}
// Event 0 is a connect, which leaves just the client number in the byte. FuzzServer takes no
// argument for it and reads the zero that follows as a connect of client 0, skipped when that
// client is already connected; client 0 therefore connects first.
void Connect(Bytes& script, int client) {
  script.push_back(static_cast<uint8_t>(client));
  script.push_back(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  // View 1001 returns in the destroy, ownership and transform seeds, so they all speak of this one
  // object. FuzzServer lists "Crate" among its templates.
  const ObjectInfo crate{1001, 1, "Crate", {1, 2, 3}, {0, 0, 0, 1}};
  RoomJoinedBody joined;
  joined.created = true;
  joined.room = {"Duo", true, true, false, 1, 4};
  joined.actor = 2;
  joined.master = 1;
  joined.players = {{1, "Host", {{"IsPlayerReady", true}}}, {2, "Guest", json::object()}};
  joined.objects = {crate};
  // Bodies are built by the same structs whose Read functions FuzzControl calls, so each seed
  // matches at least one reader.
  const std::vector<std::pair<MessageKind, json>> messages = {
      {MessageKind::Hello, NickBody{"Player 1234"}.Body()},
      {MessageKind::CreateRoom, CreateRoomBody{"Duo", 4, true, true, {{"IsPlayerReady", false}}}.Body()},
      {MessageKind::JoinRoom, JoinRoomBody{"Duo", json::object()}.Body()},
      {MessageKind::JoinRandomRoom, PropsBody{}.Body()},
      {MessageKind::SetProperties, PropsBody{{{"IsPlayerReady", true}}}.Body()},
      {MessageKind::SetRoomOptions, RoomOptionsBody{false, true}.Body()},
      {MessageKind::Instantiate, crate.ToJson()},
      {MessageKind::Destroy, ViewBody{1001}.Body()},
      {MessageKind::TransferOwnership, OwnerBody{1001, 2}.Body()},
      {MessageKind::LeaveRoom, LeaveRoomBody{true}.Body()},
      {MessageKind::Welcome, WelcomeBody{"kerbside-rooms"}.Body()},
      {MessageKind::OperationFailed, FailedBody{5, ErrorCode::RoomExists, "taken", 0}.Body()},
      {MessageKind::RoomList, RoomListBody{{{"Duo", true, true, false, 1, 4}}}.Body()},
      {MessageKind::RoomJoined, joined.Body()},
      {MessageKind::PlayerEntered, PlayerBody{{3, "Third", json::object()}}.Body()},
      {MessageKind::PlayerLeft, ActorBody{1}.Body()},
      {MessageKind::MasterChanged, ActorBody{2}.Body()},
      {MessageKind::PropertiesChanged, ChangedBody{1, {{"IsPlayerReady", false}}}.Body()},
      {MessageKind::PlayerRenamed, RenamedBody{1, "Renamed"}.Body()},
      {MessageKind::Instantiated, ObjectBody{crate}.Body()},
  };
  // Files are numbered in table order, message0 being Hello; a row inserted in the middle shifts
  // the names of those after it.
  int n = 0;
  for (const auto& [kind, body] : messages) Write(root / "control", "message" + std::to_string(n++), EncodeControl(kind, body));

  Bytes moves;
  // Six records with x running from 0.5 to 3.0 and sender times from 50 to 300 ms.
  for (uint16_t i = 1; i <= 6; ++i) {
    const Bytes r = Transform(1001, i, i * 0.5f);
    moves.insert(moves.end(), r.begin(), r.end());
    // FuzzTransform divides this delay byte by 100, so 5 means 0.05 s, the same spacing as the
    // records' own 50 ms clock.
    moves.push_back(5);
  }
  Write(root / "transform", "moves", moves);

  // The server: two clients meet in a room, make, move, hand over and destroy a crate.
  Bytes script;
  Connect(script, 0);
  Packet(script, 0, EncodeControl(MessageKind::Hello, NickBody{"Host"}.Body()));
  Packet(script, 0, EncodeControl(MessageKind::CreateRoom, CreateRoomBody{"Duo", 4, true, true, json::object()}.Body()));
  Connect(script, 1);
  Packet(script, 1, EncodeControl(MessageKind::Hello, NickBody{"Guest"}.Body()));
  Packet(script, 1, EncodeControl(MessageKind::JoinLobby, json::object()));
  // The room must have been created by client 0 above before its name can be joined.
  Packet(script, 1, EncodeControl(MessageKind::JoinRoom, JoinRoomBody{"Duo", json::object()}.Body()));
  Packet(script, 0, EncodeControl(MessageKind::Instantiate, crate.ToJson()));
  // Transform records travel on channel 1, control messages on channel 0.
  Packet(script, 0, Transform(1001, 1, 1.0f), 1);
  Packet(script, 1, EncodeControl(MessageKind::SetProperties, PropsBody{{{"IsPlayerReady", true}}}.Body()));
  // Ownership moves before client 1 asks for the destroy, so the script exercises both requests on
  // a crate that still exists.
  Packet(script, 0, EncodeControl(MessageKind::TransferOwnership, OwnerBody{1001, 2}.Body()));
  Packet(script, 1, EncodeControl(MessageKind::Destroy, ViewBody{1001}.Body()));
  Packet(script, 0, EncodeControl(MessageKind::LeaveRoom, LeaveRoomBody{true}.Body()));
  Write(root / "server", "session", script);

  // The client: joined, then the room changes around it.
  Bytes client;
  // Matches FuzzClient's layout: the low three bits pick a request of the client's own, bit 3 is
  // the channel, then come length and bytes. Op 7 makes no request, so on channel 1 the first byte
  // is 7 + 8 = 15.
  auto reply = [&](int op, const Bytes& packet, int channel = 0) {
    client.push_back(static_cast<uint8_t>(op | (channel << 3)));
    client.push_back(static_cast<uint8_t>(std::min<size_t>(packet.size(), 255)));
    client.insert(client.end(), packet.begin(), packet.begin() + std::min<size_t>(packet.size(), 255));
  };
  // Op 0 makes the session call JoinRoom just before this packet is delivered, so the reply
  // arrives with a join under way.
  reply(0, EncodeControl(MessageKind::RoomJoined, joined.Body()));
  reply(7, EncodeControl(MessageKind::PlayerEntered, PlayerBody{{3, "Third", json::object()}}.Body()));
  reply(7, Transform(1001, 1, 1.0f), 1);
  reply(7, EncodeControl(MessageKind::PropertiesChanged, ChangedBody{3, {{"IsPlayerReady", true}}}.Body()));
  // The joined body names this client as actor 2, so the role passes from player 1 to the client
  // itself.
  reply(7, EncodeControl(MessageKind::MasterChanged, ActorBody{2}.Body()));
  reply(7, EncodeControl(MessageKind::Destroyed, ViewBody{1001}.Body()));
  reply(7, EncodeControl(MessageKind::RoomLeft, json::object()));
  Write(root / "client", "session", client);
  return 0;
}
