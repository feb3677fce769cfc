/*
 * Converts message bodies between typed structs and JSON maps whose short keys must match on both
 * sides. Sending builds the map directly and checks no limits. Receiving wraps the map in a
 * BodyReader, reads field after field without stopping at a bad one, and lets Done decide at the
 * end whether the struct or the error is returned. Rooms, players and objects have their own
 * ToJson and From, so lists and snapshots reuse the same field checks.
 */
#include "platform/net/wire/Messages.h"

#include "platform/net/wire/BodyReader.h"
#include "platform/net/wire/PropertyRules.h"

namespace kerbside::net {
namespace {

// The whole uint32_t range, so a value checked against it survives the cast unchanged.
constexpr uint32_t kMaxView = UINT32_MAX;

// Finishes a reader: the value when every field was read well, else nothing and the reason.
template <class T>
std::optional<T> Done(const BodyReader& in, T value, std::string* error) {
  // Fields read after a failure are not to be relied on, so the whole struct is dropped rather
  // than returned in part.
  if (!in.ok()) {
    if (error) *error = in.error();
    return std::nullopt;
  }
  return value;
}

// Reads a property map and applies the shared property rules. Those cover the number of entries
// and each entry, but not the encoded size of the whole set, which MergeProperties checks after
// merging.
json Props(BodyReader& in, const char* key, bool optional) {
  json props = in.Map(key, optional);
  std::string why;
  // Checked only while nothing has failed, so an earlier bad field stays the reported reason.
  if (in.ok() && !CheckPropertyChanges(props, &why)) in.Fail(why);
  return props;
}

json Array(const std::array<float, 3>& v) { return json::array({v[0], v[1], v[2]}); }
json Array(const std::array<float, 4>& v) { return json::array({v[0], v[1], v[2], v[3]}); }

// Reads each entry of a list with `read`, failing the reader at the first bad entry.
template <class T, class F>
std::vector<T> Entries(BodyReader& in, const char* key, size_t maxItems, F read) {
  std::vector<T> out;
  const json& list = in.List(key, maxItems);
  for (const json& entry : list) {
    std::string why;
    std::optional<T> item = read(entry, &why);
    if (!item) {
      // The list's key is put in front of the entry's own reason, so the message reads like
      // "players": followed by what was wrong in that entry.
      in.Fail(std::string("\"") + key + "\": " + why);
      // Entries decoded before the bad one are thrown away; a list is taken whole or not at all.
      return {};
    }
    out.push_back(std::move(*item));
  }
  return out;
}

}  // namespace

// A braced list of pairs that each start with a string becomes a JSON object. The other bodies
// rely on this too, even those with a single pair.
json RoomInfo::ToJson() const {
  return {{"name", name}, {"open", isOpen}, {"visible", isVisible},
          {"removed", removedFromList}, {"count", playerCount}, {"max", maxPlayers}};
}

std::optional<RoomInfo> RoomInfo::From(const json& value, std::string* error) {
  BodyReader in(value);
  RoomInfo r;
  r.name = in.String("name", kRawNameBytes);
  r.isOpen = in.Bool("open");
  r.isVisible = in.Bool("visible");
  r.removedFromList = in.Bool("removed");
  // The two counts are range-checked separately and not compared, so a count above max still
  // decodes.
  r.playerCount = static_cast<int>(in.Integer("count", 0, Limits::kMaxPlayers));
  r.maxPlayers = static_cast<int>(in.Integer("max", 0, Limits::kMaxPlayers));
  return Done(in, r, error);
}

json PlayerInfo::ToJson() const { return {{"actor", actor}, {"nick", nick}, {"props", props}}; }

std::optional<PlayerInfo> PlayerInfo::From(const json& value, std::string* error) {
  BodyReader in(value);
  PlayerInfo p;
  // An actor number starts at 1 here, while an object's owner and a room's master may also be 0.
  p.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
  p.nick = in.String("nick", kRawNameBytes);
  // The map is required here, unlike in the create, join and property requests, which pass it as
  // optional.
  p.props = Props(in, "props", false);
  return Done(in, p, error);
}

json ObjectInfo::ToJson() const {
  return {{"view", view}, {"owner", owner}, {"template", templateName}, {"pos", Array(position)},
          {"rot", Array(rotation)}};
}

// Serves both the top-level ObjectBody and the objects of a RoomJoinedBody, so a changed limit
// affects both.
std::optional<ObjectInfo> ObjectInfo::From(const json& value, std::string* error) {
  BodyReader in(value);
  ObjectInfo o;
  o.view = static_cast<uint32_t>(in.Integer("view", 1, kMaxView));
  // 0 is accepted here, but OwnerBody takes only 1 and up, so ownership cannot be transferred to 0
  // by message.
  o.owner = static_cast<int>(in.Integer("owner", 0, kMaxActor));
  o.templateName = in.String("template", Limits::kTemplateBytes);
  o.position = in.Vector("pos", Limits::kMaxCoordinate);
  o.rotation = in.Rotation("rot");
  return Done(in, o, error);
}

json NickBody::Body() const { return {{"nick", nick}}; }
std::optional<NickBody> NickBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  NickBody b;
  // Only the raw byte limit is given, which leaves room for spaces around the name. Trimming and
  // the character rules are in CleanName, which is not called while decoding.
  b.nick = in.String("nick", kRawNameBytes);
  return Done(in, b, error);
}

json CreateRoomBody::Body() const {
  return {{"name", name}, {"max", maxPlayers}, {"open", isOpen}, {"visible", isVisible}, {"props", props}};
}
std::optional<CreateRoomBody> CreateRoomBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  CreateRoomBody b;
  b.name = in.String("name", kRawNameBytes);
  // Held to 0-255 rather than to Limits::kMaxPlayers as in RoomInfo, so the caller must not assume
  // that the value already meets that limit.
  b.maxPlayers = static_cast<int>(in.Integer("max", 0, 255));
  b.isOpen = in.Bool("open", true);
  b.isVisible = in.Bool("visible", true);
  b.props = Props(in, "props", true);
  return Done(in, b, error);
}

json JoinRoomBody::Body() const { return {{"name", name}, {"props", props}}; }
std::optional<JoinRoomBody> JoinRoomBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  JoinRoomBody b;
  b.name = in.String("name", kRawNameBytes);
  b.props = Props(in, "props", true);
  return Done(in, b, error);
}

json PropsBody::Body() const { return {{"props", props}}; }
std::optional<PropsBody> PropsBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  PropsBody b;
  b.props = Props(in, "props", true);
  return Done(in, b, error);
}

json LeaveRoomBody::Body() const { return {{"inactive", becomeInactive}}; }
std::optional<LeaveRoomBody> LeaveRoomBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  LeaveRoomBody b;
  b.becomeInactive = in.Bool("inactive", false);
  return Done(in, b, error);
}

// An unset option is left out instead of being sent as false. With isOpen false and isVisible
// unset the body is {"open": false}, and with both unset it is an empty map.
json RoomOptionsBody::Body() const {
  json j = json::object();
  if (isOpen) j["open"] = *isOpen;
  if (isVisible) j["visible"] = *isVisible;
  return j;
}
std::optional<RoomOptionsBody> RoomOptionsBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  RoomOptionsBody b;
  // Testing for the key first keeps "not mentioned" apart from false. A key that is present must
  // still hold a proper bool, or the whole body fails.
  if (in.Has("open")) b.isOpen = in.Bool("open");
  if (in.Has("visible")) b.isVisible = in.Bool("visible");
  return Done(in, b, error);
}

// The object's fields sit directly in the body with no key around them, so From reads the body
// itself and its reason is passed on unchanged.
std::optional<ObjectBody> ObjectBody::Read(const json& body, std::string* error) {
  std::optional<ObjectInfo> object = ObjectInfo::From(body, error);
  if (!object) return std::nullopt;
  return ObjectBody{*object};
}

json ViewBody::Body() const { return {{"view", view}}; }
std::optional<ViewBody> ViewBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  ViewBody b;
  // View 0 is refused, which leaves it free to mean "no object" in FailedBody.
  b.view = static_cast<uint32_t>(in.Integer("view", 1, kMaxView));
  return Done(in, b, error);
}

json OwnerBody::Body() const { return {{"view", view}, {"actor", actor}}; }
std::optional<OwnerBody> OwnerBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  OwnerBody b;
  b.view = static_cast<uint32_t>(in.Integer("view", 1, kMaxView));
  b.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
  return Done(in, b, error);
}

json WelcomeBody::Body() const { return {{"server", server}}; }
std::optional<WelcomeBody> WelcomeBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  WelcomeBody b;
  b.server = in.String("server", Limits::kMessageTextBytes);
  return Done(in, b, error);
}

json FailedBody::Body() const {
  return {{"op", op}, {"code", static_cast<int>(code)}, {"msg", message}, {"view", view}};
}
std::optional<FailedBody> FailedBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  FailedBody b;
  b.op = static_cast<uint8_t>(in.Integer("op", 0, 255));
  // Any number in the range is kept, even one that matches no enumerator, so code that switches on
  // it needs a fallback; ErrorName answers "Unknown".
  b.code = static_cast<ErrorCode>(in.Integer("code", 0, 10000));
  b.message = in.String("msg", Limits::kMessageTextBytes);
  // A missing view and an explicit 0 come out the same.
  b.view = in.Has("view") ? static_cast<uint32_t>(in.Integer("view", 0, kMaxView)) : 0;
  return Done(in, b, error);
}

// Writes all rooms without splitting or cutting the list, so the sender has to stay within
// kMaxListedRooms, the limit Read applies.
json RoomListBody::Body() const {
  json list = json::array();
  for (const RoomInfo& r : rooms) list.push_back(r.ToJson());
  return {{"rooms", list}};
}
std::optional<RoomListBody> RoomListBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  RoomListBody b;
  b.rooms = Entries<RoomInfo>(in, "rooms", kMaxListedRooms, RoomInfo::From);
  return Done(in, b, error);
}

// Builds the snapshot for a client that has joined: the room, the client's own actor number, and
// the players and objects present. As with the room list, the limits are applied in Read and not
// here.
json RoomJoinedBody::Body() const {
  json players_ = json::array();
  for (const PlayerInfo& p : players) players_.push_back(p.ToJson());
  json objects_ = json::array();
  for (const ObjectInfo& o : objects) objects_.push_back(o.ToJson());
  return {{"created", created}, {"room", room.ToJson()}, {"actor", actor},
          {"master", master},   {"players", players_},   {"objects", objects_}};
}
std::optional<RoomJoinedBody> RoomJoinedBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  RoomJoinedBody b;
  b.created = in.Bool("created");
  json room = in.Map("room", false);
  // The nested room is decoded only if its map was read well; otherwise a second error about
  // missing room fields would follow from the first.
  if (in.ok()) {
    std::string why;
    std::optional<RoomInfo> info = RoomInfo::From(room, &why);
    if (info) b.room = *info;
    else in.Fail("\"room\": " + why);
  }
  b.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
  // Neither actor nor master is looked up in the player list, so a decoded snapshot may name an
  // actor that is not in it.
  b.master = static_cast<int>(in.Integer("master", 0, kMaxActor));
  b.players = Entries<PlayerInfo>(in, "players", Limits::kMaxPlayers, PlayerInfo::From);
  b.objects = Entries<ObjectInfo>(in, "objects", kMaxSnapshotObjects, ObjectInfo::From);
  return Done(in, b, error);
}

// Flat like ObjectBody: the body is the player map itself.
std::optional<PlayerBody> PlayerBody::Read(const json& body, std::string* error) {
  std::optional<PlayerInfo> player = PlayerInfo::From(body, error);
  if (!player) return std::nullopt;
  return PlayerBody{*player};
}

json ActorBody::Body() const { return {{"actor", actor}}; }
std::optional<ActorBody> ActorBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  ActorBody b;
  b.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
  return Done(in, b, error);
}

json ChangedBody::Body() const { return {{"actor", actor}, {"changed", changed}}; }
std::optional<ChangedBody> ChangedBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  ChangedBody b;
  b.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
  // Null values pass the check and stay in the map, because MergeProperties reads them as
  // removals. Code that copies this map directly would store nulls instead.
  b.changed = Props(in, "changed", false);
  return Done(in, b, error);
}

json RenamedBody::Body() const { return {{"actor", actor}, {"nick", nick}}; }
std::optional<RenamedBody> RenamedBody::Read(const json& body, std::string* error) {
  BodyReader in(body);
  RenamedBody b;
  b.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
  b.nick = in.String("nick", kRawNameBytes);
  return Done(in, b, error);
}

}  // namespace kerbside::net
