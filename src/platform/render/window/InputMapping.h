#pragma once
// What the player's keys and gamepad mean to the game, as plain functions of their state so
// the mapping can be checked without a window: arrows or WASD drive, space is the handbrake,
// Escape the back key, H the horn, L the front lights, Q and E the indicators, R reverse and
// F12 a screenshot. A gamepad drives with its left stick and triggers.

#include <array>
#include <optional>

namespace kerbside {

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, H, L, Q, E, R, F12, Count };

enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Count };

// Game actions that happen once per press.
enum class GameAction { Back, Horn, Lights, LeftIndicator, RightIndicator, Reverse, Screenshot };

struct KeyboardState {
  std::array<bool, static_cast<size_t>(Key::Count)> down{};

  bool operator[](Key k) const { return down[static_cast<size_t>(k)]; }
  void Set(Key k, bool value) { down[static_cast<size_t>(k)] = value; }
};

struct GamepadState {
  bool connected = false;
  float leftX = 0.0f;  // -1 left to 1 right
  float leftY = 0.0f;  // -1 up to 1 down
  float leftTrigger = 0.0f;
  float rightTrigger = 0.0f;
  std::array<bool, static_cast<size_t>(PadButton::Count)> buttons{};

  bool operator[](PadButton b) const { return buttons[static_cast<size_t>(b)]; }
};

// Pedals and steering, the ranges VehicleInput takes. `held` says whether any driving
// control is in use, so the caller can leave the on-screen pedals alone otherwise.
struct DriveAxes {
  float throttle = 0.0f;
  float brake = 0.0f;
  float steer = 0.0f;
  float handbrake = 0.0f;
  bool held = false;
};

class InputMapping {
 public:
  // Stick travel below this is ignored; the rest is rescaled to the full range.
  static constexpr float kDeadZone = 0.15f;

  static DriveAxes Drive(const KeyboardState& keys, const GamepadState& pad = {});
  // The action a key press stands for, if any.
  static std::optional<GameAction> ActionForKey(Key key);
  static std::optional<GameAction> ActionForButton(PadButton button);
  // A stick or trigger value with the dead zone cut out, kept within [-1, 1].
  static float ApplyDeadZone(float value);
};

}  // namespace kerbside
