/*
 * Turns a control message into a packet and back. Encoding writes the two header bytes and appends
 * the body behind them. Decoding goes from cheap checks to costly ones: size, header, kind, and
 * only then the body, which the MessagePack reader feeds event by event into BoundedBuilder. A
 * handler that returns false stops the reader, and the builder's stored problem becomes the reason
 * handed to the caller.
 */
#include "platform/net/wire/ControlMessage.h"

#include <exception>

namespace kerbside::net {
namespace {

using nlohmann::json;

void Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Builds the body from the MessagePack reader's events, refusing binary blobs and
// containers nested deeper than kMaxBodyDepth before the reader descends into them.
class BoundedBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  // Keeps a reference, so root must outlive the builder; it is filled while parsing and may hold a
  // partial tree after a failure.
  explicit BoundedBuilder(json& root) : root_(root) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(number_integer_t v) { return Add(v); }
  bool number_unsigned(number_unsigned_t v) { return Add(v); }
  bool number_float(number_float_t v, const string_t&) { return Add(v); }
  bool string(string_t& v) { return Add(std::move(v)); }
  bool binary(binary_t&) { return Refuse("binary data is not allowed"); }
  // The announced element count is ignored. Containers grow only as elements arrive, so a huge
  // count in a short packet reserves no memory here.
  bool start_object(std::size_t) { return Open(json::object()); }
  bool key(string_t& k) {
    // Held until the value's event arrives. A nested map may overwrite it, since the slot for that
    // map was already made in Open.
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    return Refuse(e.what());
  }

  const std::string& problem() const { return problem_; }

 private:
  bool Refuse(std::string why) {
    // The first reason wins, so a later parse_error cannot hide why the builder refused.
    if (problem_.empty()) problem_ = std::move(why);
    return false;
  }
  // Places a value at the root, at the end of the innermost array, or under the last key of the
  // innermost map, and returns its address. For {"a": [1]} the map becomes the root, the array
  // goes under "a", and 1 is pushed onto that array.
  json* Insert(json value) {
    if (stack_.empty()) {
      if (done_) return nullptr;
      root_ = std::move(value);
      done_ = true;
      return &root_;
    }
    json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(value));
      return &top.back();
    }
    // A repeated key finds the existing slot, so its last value replaces the earlier one.
    json& slot = top[key_];
    slot = std::move(value);
    return &slot;
  }
  template <class V>
  bool Add(V&& value) {
    if (!Insert(json(std::forward<V>(value)))) return Refuse("more than one value");
    return true;
  }
  bool Open(json container) {
    // The stack holds the containers already open: with a limit of 8 the eighth opens at size 7,
    // and the ninth is refused at size 8.
    if (static_cast<int>(stack_.size()) >= kMaxBodyDepth) return Refuse("nested too deeply");
    json* slot = Insert(std::move(container));
    if (!slot) return Refuse("more than one value");
    // Only the innermost open container grows, so pointers to its ancestors stay valid.
    stack_.push_back(slot);
    return true;
  }
  bool Close() {
    if (stack_.empty()) return Refuse("unbalanced container");
    stack_.pop_back();
    return true;
  }

  json& root_;
  // Containers still open, outermost first; the pointers lead into root_ and own nothing.
  std::vector<json*> stack_;
  std::string key_;
  std::string problem_;
  bool done_ = false;
};

}  // namespace

// The body is not checked here. An empty map gives three bytes (version, kind, 0x80), while a null
// body would be encoded too but refused by DecodeControl.
Bytes EncodeControl(MessageKind kind, const nlohmann::json& body) {
  Bytes out{kProtocolVersion, static_cast<uint8_t>(kind)};
  json::to_msgpack(body, nlohmann::detail::output_adapter<uint8_t>(out));
  return out;
}

// Returns the raw byte without asking whether it names a known kind; DecodeControl does that.
std::optional<uint8_t> PacketKind(std::span<const uint8_t> packet, std::string* error) {
  if (packet.size() < 2) {
    Fail(error, "shorter than a header");
    return std::nullopt;
  }
  if (packet[0] != kProtocolVersion) {
    Fail(error, "protocol version " + std::to_string(packet[0]) + ", expected " + std::to_string(kProtocolVersion));
    return std::nullopt;
  }
  return packet[1];
}

std::optional<ControlMessage> DecodeControl(std::span<const uint8_t> packet, size_t maxBytes, std::string* error) {
  if (packet.size() > maxBytes) {
    Fail(error, std::to_string(packet.size()) + " bytes, more than " + std::to_string(maxBytes));
    return std::nullopt;
  }
  std::optional<uint8_t> kind = PacketKind(packet, error);
  if (!kind) return std::nullopt;
  // Transform passes both kind tests, so it has to be excluded by name. Kinds of either direction
  // are accepted, and which side sent the packet is not checked.
  if (*kind == static_cast<uint8_t>(MessageKind::Transform) || !(IsClientKind(*kind) || IsServerKind(*kind))) {
    Fail(error, "not a control message kind: " + std::to_string(*kind));
    return std::nullopt;
  }
  ControlMessage message;
  message.kind = static_cast<MessageKind>(*kind);
  // Even a message without fields carries an empty map, so two bytes alone are incomplete.
  if (packet.size() == 2) {
    Fail(error, "no body");
    return std::nullopt;
  }
  json body;
  BoundedBuilder builder(body);
  bool parsed = false;
  try {
    // The last argument makes the parse strict: bytes left over after the first value are an
    // error. Malformed input comes back as false through parse_error; the catch is for exceptions
    // thrown while building, such as a failed allocation.
    parsed = json::sax_parse(packet.begin() + 2, packet.end(), &builder, json::input_format_t::msgpack, true);
  } catch (const std::exception& e) {
    Fail(error, std::string("not MessagePack: ") + e.what());
    return std::nullopt;
  }
  if (!parsed) {
    Fail(error, "not MessagePack: " + (builder.problem().empty() ? std::string("malformed") : builder.problem()));
    return std::nullopt;
  }
  // A lone number or an array is valid MessagePack, so the parse alone does not prove that the
  // body is a map.
  if (!body.is_object()) {
    Fail(error, "the body is not a map");
    return std::nullopt;
  }
  message.body = std::move(body);
  return message;
}

}  // namespace kerbside::net
