// Fuzzes the control-message decoder and every message body reader, as both ends read
// what arrives: any bytes must come back decoded or refused, never crash or hang.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/wire/ControlMessage.h"
#include "platform/net/wire/Messages.h"
#include "platform/net/wire/NameRules.h"
#include "platform/net/wire/PropertyRules.h"

using namespace kerbside::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> packet(data, size);
  std::optional<ControlMessage> message = DecodeControl(packet, Limits::kServerControlBytes);
  if (!message) return 0;
  const json& body = message->body;
  NickBody::Read(body);
  CreateRoomBody::Read(body);
  JoinRoomBody::Read(body);
  PropsBody::Read(body);
  LeaveRoomBody::Read(body);
  RoomOptionsBody::Read(body);
  ObjectBody::Read(body);
  ViewBody::Read(body);
  OwnerBody::Read(body);
  WelcomeBody::Read(body);
  FailedBody::Read(body);
  RoomListBody::Read(body);
  RoomJoinedBody::Read(body);
  PlayerBody::Read(body);
  ActorBody::Read(body);
  ChangedBody::Read(body);
  RenamedBody::Read(body);
  if (auto nick = NickBody::Read(body)) CleanName(nick->nick);
  json props = json::object();
  if (auto changes = PropsBody::Read(body)) MergeProperties(props, changes->props);
  // What decodes re-encodes and decodes to the same (compared as text: NaN is not equal to itself).
  const Bytes again = EncodeControl(message->kind, body);
  std::optional<ControlMessage> back = DecodeControl(again, Limits::kServerControlBytes + again.size());
  const auto text = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
  if (!back || text(back->body) != text(body)) __builtin_trap();
  return 0;
}
