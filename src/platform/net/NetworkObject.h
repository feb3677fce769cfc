#pragma once
// Marks an object as networked: the view id every player knows it by, the actor that owns
// it and the template it was made from. Only the owner's copy moves it (NetworkTransform)
// or destroys it for everyone; the others follow. The room service sets it up.

#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"

namespace kerbside {

class NetworkObject : public Behaviour {
 public:
  uint32_t viewId() const { return view_; }
  int ownerActor() const { return owner_; }
  const std::string& templateName() const { return template_; }
  // Owned by this client.
  bool IsMine() const { return mine_; }

  void OnDestroy() override;
  nlohmann::json Inspect() const override;

 private:
  friend class RoomService;

  uint32_t view_ = 0;
  int owner_ = 0;
  std::string template_;
  bool mine_ = false;
  bool registered_ = false;  // known to the room service, which hears of its destruction
  uint16_t sequence_ = 0;    // of the last transform update sent
};

}  // namespace kerbside
