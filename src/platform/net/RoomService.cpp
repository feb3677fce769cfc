/*
 * Joins the client session's model of a room to the engine's game objects. At the start of a frame
 * it pumps the client and dispatches the events in order, which emit notices or create, change and
 * remove networked objects; after the late updates it flushes what the frame queued. Objects are
 * kept in a table from view id to a reference, filled by Instantiate for this client's own and by
 * MakeRemote for the others. The registered_ flag says whether an object's destruction must still
 * be reported, so Destroy and Remove clear it before destroying a registered object.
 */
#include "platform/net/RoomService.h"

#include <fmt/format.h>

#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/NetworkTransform.h"

namespace kerbside {

using net::MessageKind;

namespace {

std::array<float, 3> ToArray(const Vector3& v) { return {v.x, v.y, v.z}; }
std::array<float, 4> ToArray(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 ToVector(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
// The array keeps w last while the constructor takes it first, so the identity {0, 0, 0, 1}
// becomes Quaternion(1, 0, 0, 0).
Quaternion ToQuaternion(const std::array<float, 4>& a) { return Quaternion(a[3], a[0], a[1], a[2]); }

// Visits a variant with one lambda per alternative.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

RoomService::RoomService() = default;

RoomService::~RoomService() = default;

RoomService& RoomService::Current() {
  Engine& engine = Engine::Current();
  if (RoomService* found = engine.FindSystem<RoomService>()) return *found;
  return engine.AddSystem<RoomService>();
}

// Adds nothing, unlike Current(), so an object destroyed while no engine is current can still ask
// and simply gets nullptr.
RoomService* RoomService::Find() { return Engine::HasCurrent() ? Engine::Current().FindSystem<RoomService>() : nullptr; }

std::string RoomService::ServerAddress() const {
  return addressOverride_.empty() ? Config::GetString("rooms.address", "127.0.0.1:7811") : addressOverride_;
}

void RoomService::SetConnectTimeout(float seconds) {
  // The floor of 0.05 s gives at least 50 ms and keeps a negative value out of the unsigned
  // conversion; 2.5 s becomes 2500.
  client_.SetConnectTimeout(static_cast<uint32_t>(std::max(0.05f, seconds) * 1000.0f));
}

bool RoomService::ConnectUsingSettings() {
  const std::string address = ServerAddress();
  if (!client_.Connect(address)) return false;
  Debug::Log(fmt::format("Connecting to the room server at {}", address));
  return true;
}

void RoomService::Disconnect() { client_.Disconnect(net::DisconnectCause::ClientRequest); }

std::vector<NetPlayer> RoomService::PlayerList() const {
  const NetRoom* room = CurrentRoom();
  return room ? room->PlayerList() : std::vector<NetPlayer>{};
}

bool RoomService::SetLocalPlayerProperties(const nlohmann::json& changes) {
  std::string error;
  if (client_.session().SetLocalProperties(changes, &error)) return true;
  Debug::LogError("Player properties refused: " + error);
  return false;
}

// ---------------------------------------------------------------- networked objects

GameObject* RoomService::Instantiate(const std::string& templateName, const Vector3& position,
                                     const Quaternion& rotation, int /*group*/) {
  if (!InRoom()) {
    Debug::LogError(fmt::format("Cannot make the networked object {} outside a room", templateName));
    return nullptr;
  }
  // The template is checked before the session is asked, so a missing one uses up no view id and
  // tells the other players nothing.
  const Prefab prefab = Resources::Load(std::string(kTemplateFolder) + "/" + templateName);
  if (!prefab) {
    Debug::LogError(fmt::format("There is no networked template {}/{}", kTemplateFolder, templateName));
    return nullptr;
  }
  // The session picks the view id and queues the message for the room before the copy exists,
  // since the copy's name and identity need the id.
  std::optional<uint32_t> view = client_.session().Instantiate(templateName, ToArray(position), ToArray(rotation));
  if (!view) {
    Debug::LogError(fmt::format("The networked object {} could not be made", templateName));
    return nullptr;
  }
  GameObject* made = nullptr;
  // The identity is set before the copy awakens, so its components know whose it is.
  Engine::Current().Build([&] {
    made = &kerbside::Instantiate(prefab, position, rotation);
    made->SetName(fmt::format("{0} ({1})", templateName, *view));
    NetworkObject* object = made->GetComponent<NetworkObject>();
    if (!object) object = &made->AddComponent<NetworkObject>();
    object->view_ = *view;
    object->owner_ = client_.session().room()->localActor;
    object->template_ = templateName;
    object->mine_ = true;
    object->registered_ = true;
    objects_[*view] = Ref<NetworkObject>(*object);
  });
  client_.Flush();
  return made;
}

void RoomService::MakeRemote(const net::ObjectInfo& info) {
  const Prefab prefab = Resources::Load(std::string(kTemplateFolder) + "/" + info.templateName);
  if (!prefab) {
    Debug::LogError(fmt::format("There is no networked template {}/{} for object {} of player {}", kTemplateFolder,
                                info.templateName, info.view, info.owner));
    // With no entry in objects_, later transforms, owner changes and removals for this view find
    // nothing and are passed over.
    return;
  }
  Engine::Current().Build([&] {
    GameObject& made = kerbside::Instantiate(prefab, ToVector(info.position), ToQuaternion(info.rotation));
    made.SetName(fmt::format("{0} ({1})", info.templateName, info.view));
    NetworkObject* object = made.GetComponent<NetworkObject>();
    if (!object) object = &made.AddComponent<NetworkObject>();
    object->view_ = info.view;
    object->owner_ = info.owner;
    object->template_ = info.templateName;
    // Makes NetworkTransform follow received poses instead of sending, and makes Destroy refuse
    // the copy.
    object->mine_ = false;
    object->registered_ = true;
    objects_[info.view] = Ref<NetworkObject>(*object);
  });
}

bool RoomService::Destroy(GameObject& target) {
  NetworkObject* object = target.GetComponent<NetworkObject>();
  if (!object || !object->registered_) {
    Debug::LogWarning(fmt::format("{} is not a networked object; it is destroyed here only", target.name()));
    kerbside::Destroy(target);
    return true;
  }
  if (!object->IsMine()) {
    Debug::LogError(fmt::format("{} belongs to another player; only its owner destroys it", target.name()));
    return false;
  }
  client_.session().Destroy(object->view_);
  // Cleared before the engine destroys the object: NetworkObject::OnDestroy then returns early and
  // the room is not told a second time.
  object->registered_ = false;
  objects_.erase(object->view_);
  kerbside::Destroy(target);
  client_.Flush();
  return true;
}

bool RoomService::TransferOwnership(NetworkObject& object, int actor) {
  // This only makes the request. owner_ and mine_ stay as they are until an OwnerChanged event
  // reaches Dispatch, so this client goes on sending transforms meanwhile.
  return object.registered_ && client_.session().TransferOwnership(object.view_, actor);
}

NetworkObject* RoomService::FindObject(uint32_t view) const {
  auto it = objects_.find(view);
  return it == objects_.end() ? nullptr : it->second.get();
}

bool RoomService::SendTransform(NetworkObject& object, const Vector3& position, const Quaternion& rotation,
                                const Vector3& velocity) {
  if (!object.registered_ || !object.mine_) return false;
  net::TransformRecord record;
  record.viewId = object.view_;
  // The first update carries 1, and the 16-bit counter wraps from 65535 to 0.
  record.sequence = ++object.sequence_;
  // Goes through 64 bits because converting a double beyond the 32-bit range straight to uint32_t
  // is undefined. 12.5 s becomes 12500, and the value wraps to 0 after 2^32 ms, about 49.7 days.
  record.timeMs = static_cast<uint32_t>(static_cast<uint64_t>(Time::unscaledTime * 1000.0));
  record.position = ToArray(position);
  record.rotation = ToArray(rotation);
  record.velocity = ToArray(velocity);
  return client_.session().SendTransform(record);
}

void RoomService::Remove(uint32_t view) {
  auto it = objects_.find(view);
  if (it == objects_.end()) return;
  if (NetworkObject* object = it->second.get()) {
    // Clearing the flag keeps OnDestroy from calling ObjectGone, which would erase the entry that
    // `it` still points to and report a removal the session itself announced.
    object->registered_ = false;
    kerbside::Destroy(object->gameObject());
  }
  objects_.erase(it);
}

void RoomService::ObjectGone(NetworkObject& object) {
  // The entry goes whoever owns the object, but only this client's own is reported to the room.
  objects_.erase(object.view_);
  // Destroyed here by other means (a scene change, a plain Destroy): the room hears of it.
  if (object.mine_ && InRoom()) {
    client_.session().Destroy(object.view_);
    client_.Flush();
  }
}

// ---------------------------------------------------------------- the frame

void RoomService::BeginFrame() {
  for (const ClientEvent& event : client_.Pump()) Dispatch(event);
}

void RoomService::AfterLateUpdate() { client_.Flush(); }

void RoomService::Shutdown() {
  // With the flag cleared, an object destroyed after this call no longer reports to the service.
  for (auto& [view, ref] : objects_) {
    if (NetworkObject* object = ref.get()) object->registered_ = false;
  }
  objects_.clear();
}

void RoomService::Dispatch(const ClientEvent& event) {
  std::visit(
      Overloaded{
          [&](const netevent::Connected&) {
            Debug::Log("Connected to the room server");
            onConnected.Emit();
          },
          [&](const netevent::Disconnected& e) {
            Debug::Log(fmt::format("Disconnected from the room server: {}", net::CauseName(e.cause)));
            onDisconnected.Emit(e.cause);
          },
          [&](const netevent::JoinedLobby&) { onJoinedLobby.Emit(); },
          [&](const netevent::LeftLobby&) { onLeftLobby.Emit(); },
          [&](const netevent::RoomListUpdate& e) { onRoomListUpdate.Emit(e.rooms); },
          [&](const netevent::CreatedRoom&) { onCreatedRoom.Emit(); },
          [&](const netevent::JoinedRoom&) {
            // The session's model can be ahead of the event in hand: the room may already be
            // dropped when its join is dispatched, hence the null check.
            Debug::Log(fmt::format("Joined room {}", CurrentRoom() ? CurrentRoom()->name : ""));
            onJoinedRoom.Emit();
          },
          [&](const netevent::LeftRoom&) {
            Debug::Log("Left the room");
            onLeftRoom.Emit();
          },
          [&](const netevent::OperationFailed& e) {
            Debug::LogWarning(fmt::format("The room server refused {}: {} ({})", net::KindName(e.op), e.message,
                                          net::ErrorName(e.code)));
            const int code = static_cast<int>(e.code);
            // Only the three ways into a room have a failure notice; a refusal of another request
            // ends with the warning above.
            if (e.op == MessageKind::CreateRoom) onCreateRoomFailed.Emit(code, e.message);
            if (e.op == MessageKind::JoinRoom) onJoinRoomFailed.Emit(code, e.message);
            if (e.op == MessageKind::JoinRandomRoom) onJoinRandomFailed.Emit(code, e.message);
          },
          [&](const netevent::PlayerEntered& e) { onPlayerEnteredRoom.Emit(e.player); },
          [&](const netevent::PlayerLeft& e) { onPlayerLeftRoom.Emit(e.player); },
          [&](const netevent::MasterSwitched& e) { onMasterClientSwitched.Emit(e.newMaster); },
          [&](const netevent::PropertiesUpdated& e) { onPlayerPropertiesUpdate.Emit(e.player, e.changed); },
          [&](const netevent::ObjectInstantiated& e) { MakeRemote(e.object); },
          [&](const netevent::ObjectDestroyed& e) { Remove(e.view); },
          [&](const netevent::OwnerChanged& e) {
            if (NetworkObject* object = FindObject(e.view)) {
              object->owner_ = e.owner;
              // Ownership may have come to this client or left it. With local actor 2 and new
              // owner 2, the copy turns from following to sending at its next LateUpdate.
              object->mine_ = CurrentRoom() && CurrentRoom()->localActor == e.owner;
            }
          },
          [&](const netevent::TransformReceived& e) {
            if (NetworkObject* object = FindObject(e.record.viewId)) {
              // The arrival is stamped with the same clock that NetworkTransform::LateUpdate
              // samples by.
              if (auto* sync = object->GetComponent<NetworkTransform>()) sync->OnRecord(e.record, Time::unscaledTime);
            }
          },
      },
      event);
}

}  // namespace kerbside
