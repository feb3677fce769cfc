#pragma once
// Lets the server side override tuning values: when the analytics reports that remote values
// have arrived, each listed value asset takes the remote value of its own name, and
// `onRemoteConfigDownload` is raised so that listeners refresh. Survives scene changes; the
// newest controller wins and the older one goes at once.
//
// Values parse strictly and locale-independently: integers are decimal digits with an
// optional minus that fit an int, floats are finite numbers, and both replace an asset only
// when above 0; booleans are true or false in any case. Anything else leaves the asset as it
// is. An asset's own value is passed as the default at round-trip precision, so an absent
// remote value leaves it bit for bit unchanged.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameEvent.h"
#include "core/ValueAsset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"

namespace kerbside {

class RemoteConfigController : public Behaviour {
 public:
  // Settings-store keys that other screens read; their text is the value's name.
  enum class Keys {
    Ads_InGame = 0,
    PriceMultiple = 1,
    LevelClearRewardMultiple = 2,
    RewardedAdMultiple = 3,
    TestAds = 4,
    Ads_AD = 5,
    Ads_UN = 6,
  };
  static std::string_view ToString(Keys key);

  static inline Ref<RemoteConfigController> instance;
  static RemoteConfigController* Instance() { return instance.get(); }
  static void SetInstance(RemoteConfigController* controller) { instance = controller; }

  static void Bind(Bindings& b);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  nlohmann::json Inspect() const override;

  // The analytics' notice that remote values were updated.
  void MyOnRemoteConfigsUpdateFunction();

  // The strict readings and the defaults written for them.
  static std::optional<int> ParseInt(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);
  static std::optional<bool> ParseBool(std::string_view text);
  static std::string FormatInt(int value);
  static std::string FormatFloat(float value);
  static std::string FormatBool(bool value);

  // --- set in the scene ---
  std::vector<std::shared_ptr<IntValue>> intValuesRC;
  std::vector<std::shared_ptr<FloatValue>> floatValuesRC;
  std::vector<std::shared_ptr<BoolValue>> boolValuesRC;
  std::vector<std::shared_ptr<StringValue>> stringValuesRC;
  std::shared_ptr<GameEvent> onRemoteConfigDownload;

  bool subscribed() const { return subscription_.connected(); }
  int updates() const { return updates_; }

 private:
  Subscription subscription_;
  int updates_ = 0;
};

}  // namespace kerbside
