// The room protocol's wire format: control messages and transform records survive a round
// trip and anything malformed is refused with a reason; names, properties, addresses and
// message bodies follow their rules.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/net/wire/ControlMessage.h"
#include "platform/net/wire/Messages.h"
#include "platform/net/wire/NameRules.h"
#include "platform/net/wire/PropertyRules.h"
#include "platform/net/wire/ServerAddress.h"
#include "platform/net/wire/TransformRecord.h"

namespace kerbside::net {
namespace {

// The tests below push values through the wire encoders and readers and compare what comes back,
// then feed the same readers spoiled input. Most refusals are tables of cases run by one loop,
// which wants a failure and a reason for it. Packet puts a chosen header in front of a chosen
// body, so a case can spoil one and keep the other good. Control messages and room bodies are JSON
// values carried as MessagePack, while transforms are fixed-size binary records. The tests share
// no state and can run in any order.
Bytes Packet(std::initializer_list<uint8_t> header, const Bytes& rest = {}) {
  Bytes out(header);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

TEST(ControlMessageTest, RoundTripsKindAndBody) {
  const json body = {{"name", "Kerbside Duo"}, {"max", 4}, {"props", {{"IsPlayerReady", true}}}};
  // The packet is one version byte, one kind byte, then the body as MessagePack.
  const Bytes bytes = EncodeControl(MessageKind::CreateRoom, body);
  ASSERT_EQ(bytes[0], kProtocolVersion);
  ASSERT_EQ(bytes[1], static_cast<uint8_t>(MessageKind::CreateRoom));
  std::string error;
  // The caller passes the size limit; the "too long" case in the next test shows this one to be
  // 2048 bytes.
  std::optional<ControlMessage> decoded = DecodeControl(bytes, Limits::kClientControlBytes, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->kind, MessageKind::CreateRoom);
  EXPECT_EQ(decoded->body, body);
}

TEST(ControlMessageTest, RefusesWhatIsNotOneWellFormedMap) {
  // A good body, used where the header alone should cause the refusal.
  const Bytes map = json::to_msgpack(json{{"a", 1}});
  Bytes nested = {0x81, 0xA1, 'a'};  // {"a": [[[[...]]]]} nine lists deep
  // Each pass opens one more list and the final byte fills the innermost, so the value is complete
  // and only its depth is at fault.
  for (int i = 0; i < 9; ++i) nested.push_back(0x91);
  nested.push_back(0x01);
  // The expected reasons also fix the order of the checks. The 3000-byte body is no single map
  // either, yet it must be refused for its length, so the size is tested before parsing. A body
  // with a second value after the first is refused as a whole, not read up to the end of the
  // first.
  const struct {
    const char* what;
    Bytes packet;
    const char* reason;
  } cases[] = {
      {"empty", {}, "shorter than a header"},
      {"one byte", {kProtocolVersion}, "shorter than a header"},
      {"another version", Packet({2, 5}, map), "protocol version 2"},
      {"a transform kind", Packet({kProtocolVersion, 128}, map), "not a control message kind"},
      {"an unknown kind", Packet({kProtocolVersion, 200}, map), "not a control message kind"},
      {"no body", Packet({kProtocolVersion, 5}), "no body"},
      {"not msgpack", Packet({kProtocolVersion, 5}, {0xC1}), "not MessagePack"},
      {"cut short", Packet({kProtocolVersion, 5}, {0x82, 0xA1, 'a'}), "not MessagePack"},
      {"a list", Packet({kProtocolVersion, 5}, json::to_msgpack(json::array({1, 2}))), "not a map"},
      {"two values", Packet({kProtocolVersion, 5}, Bytes{0x80, 0x80}), "not MessagePack"},
      {"binary data", Packet({kProtocolVersion, 5}, {0x81, 0xA1, 'b', 0xC4, 0x01, 0x00}), "binary"},
      {"nested too deeply", Packet({kProtocolVersion, 5}, nested), "nested too deeply"},
      {"too long", Packet({kProtocolVersion, 5}, Bytes(3000, 0xC0)), "more than 2048"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeControl(c.packet, Limits::kClientControlBytes, &error)) << c.what;
    // Looking for the reason makes sure that a case fails on its own fault and not on an earlier
    // check.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// The 44 bytes are 12 for version, kind, sequence, view id and time, 12 for the position, 8 for
// the rotation and 12 for the velocity.
TEST(TransformRecordTest, RoundTripsInFortyFourBytes) {
  TransformRecord r;
  r.viewId = 2001;
  // The largest 16-bit value, so a field cut to fewer bits would show.
  r.sequence = 65535;
  r.timeMs = 123456789;
  r.position = {-30.5f, 0.25f, 1234.75f};
  // The sine and cosine of 45 degrees, half the turn, as a quaternion needs.
  const float half = std::sqrt(0.5f);
  r.rotation = {0.0f, half, 0.0f, half};  // 90 degrees about y
  r.velocity = {1.0f, -2.0f, 3.5f};
  const auto bytes = EncodeTransform(r);
  ASSERT_EQ(bytes.size(), 44u);
  std::optional<TransformRecord> back = DecodeTransform(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->viewId, 2001u);
  EXPECT_EQ(back->sequence, 65535);
  EXPECT_EQ(back->timeMs, 123456789u);
  // Position and velocity travel as whole floats and must come back exactly.
  EXPECT_EQ(back->position, r.position);
  EXPECT_EQ(back->velocity, r.velocity);
  // Four components share eight bytes, so the rotation loses some precision and is compared with a
  // tolerance.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back->rotation[i], r.rotation[i], 1e-4f) << i;
}

TEST(TransformRecordTest, KeepsTheSameRotationWhenWIsNegative) {
  TransformRecord r;
  // Negating all four components leaves a rotation unchanged. The record comes back with w
  // positive, so y changes sign along with it.
  r.rotation = {0.0f, -0.6f, 0.0f, -0.8f};  // the same rotation as (0, 0.6, 0, 0.8)
  std::optional<TransformRecord> back = DecodeTransform(EncodeTransform(r));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->rotation[1], 0.6f, 1e-4f);
  EXPECT_NEAR(back->rotation[3], 0.8f, 1e-4f);
}

TEST(TransformRecordTest, RefusesRecordsOutOfShapeOrRange) {
  // Every case spoils one thing in this record, so the table is meaningful only while a default
  // record is itself acceptable.
  const auto good = EncodeTransform(TransformRecord{});
  // Overwrites one float in place. Position starts at bytes 12, 16 and 20, velocity at 32, 36 and
  // 40, so a change to the layout must be followed here.
  auto with = [&](size_t at, float value) {
    auto bytes = good;
    std::memcpy(&bytes[at], &value, sizeof value);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  std::vector<uint8_t> zeroRotation(good.begin(), good.end());
  // Bytes 24 to 31 are the rotation. All zeros have no length to normalise, so they describe no
  // rotation at all.
  std::fill(zeroRotation.begin() + 24, zeroRotation.begin() + 32, 0);
  std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
  std::vector<uint8_t> longer(good.begin(), good.end());
  longer.push_back(0);
  std::vector<uint8_t> otherVersion(good.begin(), good.end());
  otherVersion[0] = 9;
  std::vector<uint8_t> control(good.begin(), good.end());
  // Length and contents stay those of a good record; only the kind byte gives it away.
  control[1] = static_cast<uint8_t>(MessageKind::Hello);
  // The bad values are spread over different axes, so a check of x alone would not pass. The
  // distance and the speed are finite numbers, which a test for NaN and infinity would let
  // through.
  const struct {
    const char* what;
    std::vector<uint8_t> packet;
  } cases[] = {
      {"shorter", shorter},
      {"longer", longer},
      {"another version", otherVersion},
      {"not a transform", control},
      {"NaN position", with(12, std::numeric_limits<float>::quiet_NaN())},
      {"infinite position", with(16, std::numeric_limits<float>::infinity())},
      {"position too far", with(20, 2e5f)},
      {"velocity too fast", with(32, 5000.0f)},
      {"NaN velocity", with(40, std::numeric_limits<float>::quiet_NaN())},
      {"zero rotation", zeroRotation},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeTransform(c.packet, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Comparison follows the 16-bit difference: from 65530 to 10 is 16 steps forward, so 10 is newer,
// while from 0 to 65535 is one step back. An equal sequence is not newer, which lets a receiver
// drop repeats.
TEST(TransformRecordTest, SequencesCompareAcrossTheWrap) {
  EXPECT_TRUE(SequenceNewer(2, 1));
  EXPECT_TRUE(SequenceNewer(0, 65535));
  EXPECT_TRUE(SequenceNewer(10, 65530));
  EXPECT_FALSE(SequenceNewer(65535, 0));
  EXPECT_FALSE(SequenceNewer(7, 7));
}

TEST(NameRulesTest, TrimsAndHoldsNamesToOneToTwentyFourPrintableCharacters) {
  // No value in the second column means the name is refused. Trimming comes before counting: 24
  // letters between two spaces are 26 characters raw but pass. A tab at the end is trimmed away,
  // while one inside the name is an error. Broken UTF-8 is refused, not repaired.
  const struct {
    std::string raw;
    std::optional<std::string> clean;
  } cases[] = {
      {"Kerbside Duo", "Kerbside Duo"},
      {"  padded \t", "padded"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {std::string(24, 'x'), std::string(24, 'x')},
      {std::string(25, 'x'), std::nullopt},
      {" " + std::string(24, 'x') + " ", std::string(24, 'x')},
      {"Zoë Åström", "Zoë Åström"},                                       // two-byte characters count once
      {"\xE2\x82\xAC" + std::string(23, 'x'), "\xE2\x82\xAC" + std::string(23, 'x')},  // 24 characters, 26 bytes
      {"tab\tinside", std::nullopt},
      {"bell\x07", std::nullopt},
      {"del\x7F", std::nullopt},
      {"c1 \xC2\x85", std::nullopt},
      {"bad \xFF byte", std::nullopt},
      {"cut \xE2\x82", std::nullopt},
      {"overlong \xC0\xAF", std::nullopt},
      {"surrogate \xED\xA0\x80", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanName(c.raw), c.clean) << "\"" << c.raw << "\"";
}

TEST(PropertyRulesTest, AcceptsShortPlainValuesAndRemovesNil) {
  json props = {{"IsPlayerReady", false}, {"Colour", "red"}};
  // A change replaces a value, adds a new key, or removes the key when its value is null, so
  // Colour disappears here.
  ASSERT_TRUE(MergeProperties(props, {{"IsPlayerReady", true}, {"Colour", nullptr}, {"Lap", 3}}));
  // The extra brackets keep the macro from splitting the braces at their commas.
  EXPECT_EQ(props, (json{{"IsPlayerReady", true}, {"Lap", 3}}));
}

TEST(PropertyRulesTest, RefusesChangesBeyondTheLimitsAndKeepsTheOldValues) {
  json many = json::object();
  for (int i = 0; i < 17; ++i) many["k" + std::to_string(i)] = i;
  // Sixteen keys, exactly full, so one more key is what breaks the limit.
  json filled = json::object();
  for (int i = 0; i < 16; ++i) filled["k" + std::to_string(i)] = i;
  // Ten keys with texts of 60 characters pass the limits on count and text length, but 600
  // characters of text alone exceed 512 bytes in total.
  json large = json::object();
  for (int i = 0; i < 10; ++i) large["key" + std::to_string(i)] = std::string(60, 'x');
  // Lists are written with json::array because plain nested braces starting with a text would be
  // read as a map.
  const struct {
    const char* what;
    json start;
    json changes;
  } cases[] = {
      {"not a map", json::object(), json::array({1})},
      {"seventeen keys", json::object(), many},
      {"a seventeenth key", filled, {{"extra", 1}}},
      {"an empty key", json::object(), {{"", 1}}},
      {"a long key", json::object(), {{std::string(33, 'k'), 1}}},
      {"a control character in a key", json::object(), {{"a\nb", 1}}},
      {"a long text", json::object(), {{"name", std::string(65, 'x')}}},
      {"a text that is not UTF-8", json::object(), {{"name", "caf\xC3"}}},
      {"a list", json::object(), {{"list", json::array({1, 2})}}},
      {"a map", json::object(), {{"map", {{"a", 1}}}}},
      {"larger than 512 bytes", json::object(), large},
  };
  for (const auto& c : cases) {
    json props = c.start;
    std::string error;
    EXPECT_FALSE(MergeProperties(props, c.changes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // A refused change must leave nothing behind, not even the part of it that was acceptable.
    EXPECT_EQ(props, c.start) << c.what;
  }
}

TEST(ServerAddressTest, ReadsHostAndPort) {
  // Ports 1 and 65535 are the ends of the accepted range, with 0 and 65536 just outside. The text
  // after the colon must be a number to its end, so "12ab" is not read as 12.
  const struct {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"127.0.0.1:7811", true, "127.0.0.1", 7811},
      {"rooms.example.org:1", true, "rooms.example.org", 1},
      {"localhost:65535", true, "localhost", 65535},
      {"localhost", false, "", 0},
      {":7811", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12ab", false, "", 0},
      {"host:", false, "", 0},
      {"bad host:7811", false, "", 0},
      {"host;rm:7811", false, "", 0},
  };
  for (const auto& c : cases) {
    std::optional<ServerAddress> address = ParseServerAddress(c.text);
    // An assertion, because the lines below read the address and would have none if parsing
    // failed.
    ASSERT_EQ(address.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
}

TEST(MessagesTest, BodiesRoundTrip) {
  RoomJoinedBody joined;
  joined.created = true;
  // Filled by position, so reordering the struct's fields would quietly change what these values
  // mean.
  joined.room = {"Kerbside Duo", true, true, false, 2, 4};
  joined.actor = 2;
  joined.master = 1;
  joined.players = {{1, "Host", {{"IsPlayerReady", true}}}, {2, "Guest", json::object()}};
  joined.objects = {{1001, 1, "Hatchback", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
  std::string error;
  // Goes through the JSON body only; turning a body into bytes is covered by the control message
  // tests.
  std::optional<RoomJoinedBody> back = RoomJoinedBody::Read(joined.Body(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->room, joined.room);
  EXPECT_EQ(back->players[0].props, joined.players[0].props);
  EXPECT_EQ(back->objects[0].templateName, "Hatchback");
  EXPECT_EQ(back->objects[0].position, joined.objects[0].position);
}

TEST(MessagesTest, ReadersRefuseMissingWrongAndOutOfRangeFields) {
  const struct {
    const char* what;
    // Each reader returns a different type, so a lambda reduces it to yes or no. Having no
    // captures, the lambdas convert to this plain function pointer.
    bool (*read)(const json&, std::string*);
    // Each body has one fault in view. A limit of 256 is one more than a byte holds, and 1 << 40
    // does not fit a 32-bit view id, so both must be caught before narrowing. MessagePack can
    // carry NaN, unlike JSON text, so coordinates need their own check.
    json body;
  } cases[] = {
      {"create without a name", [](const json& b, std::string* e) { return CreateRoomBody::Read(b, e).has_value(); },
       {{"max", 4}}},
      {"create with a text limit", [](const json& b, std::string* e) { return CreateRoomBody::Read(b, e).has_value(); },
       {{"name", "A"}, {"max", "4"}}},
      {"create with a limit past a byte", [](const json& b, std::string* e) { return CreateRoomBody::Read(b, e).has_value(); },
       {{"name", "A"}, {"max", 256}}},
      {"create with bad properties", [](const json& b, std::string* e) { return CreateRoomBody::Read(b, e).has_value(); },
       {{"name", "A"}, {"max", 4}, {"props", {{"x", json::array()}}}}},
      {"a name too long to clean", [](const json& b, std::string* e) { return NickBody::Read(b, e).has_value(); },
       {{"nick", std::string(200, 'x')}}},
      {"a name that is not UTF-8", [](const json& b, std::string* e) { return NickBody::Read(b, e).has_value(); },
       {{"nick", "Zo\xEB"}}},
      {"an object at NaN", [](const json& b, std::string* e) { return ObjectBody::Read(b, e).has_value(); },
       {{"view", 1001}, {"owner", 1}, {"template", "Crate"}, {"pos", {1, NAN, 3}}, {"rot", {0, 0, 0, 1}}}},
      {"an object with a zero rotation", [](const json& b, std::string* e) { return ObjectBody::Read(b, e).has_value(); },
       {{"view", 1001}, {"owner", 1}, {"template", "Crate"}, {"pos", {1, 2, 3}}, {"rot", {0, 0, 0, 0}}}},
      {"an object with two coordinates", [](const json& b, std::string* e) { return ObjectBody::Read(b, e).has_value(); },
       {{"view", 1001}, {"owner", 1}, {"template", "Crate"}, {"pos", {1, 2}}, {"rot", {0, 0, 0, 1}}}},
      {"view 0", [](const json& b, std::string* e) { return ViewBody::Read(b, e).has_value(); }, {{"view", 0}}},
      {"a negative view", [](const json& b, std::string* e) { return ViewBody::Read(b, e).has_value(); }, {{"view", -5}}},
      {"a huge view", [](const json& b, std::string* e) { return ViewBody::Read(b, e).has_value(); },
       {{"view", 1ull << 40}}},
      {"seven players", [](const json& b, std::string* e) { return RoomJoinedBody::Read(b, e).has_value(); },
       {{"created", false}, {"room", {{"name", "A"}, {"open", true}, {"visible", true}, {"removed", false},
                                      {"count", 1}, {"max", 6}}},
        {"actor", 1}, {"master", 1}, {"players", json::array({1, 2, 3, 4, 5, 6, 7})}, {"objects", json::array()}}},
      {"a room record without flags", [](const json& b, std::string* e) { return RoomListBody::Read(b, e).has_value(); },
       {{"rooms", json::array({{{"name", "A"}}})}}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(c.read(c.body, &error)) << c.what;
    // A reader that fails must also say why, whichever body it reads.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace kerbside::net
