#pragma once
// Frame timing as game components read it. The engine fills these at the start of every
// frame; game code may set timeScale (0 pauses game time) and targetFrameRate.

namespace kerbside {

struct Time {
  // Scales game time: 1 normal, 0 stands game time, fixed steps, delays and routines still.
  static inline float timeScale = 1.0f;
  // Game time of this frame (inside FixedUpdate: fixedDeltaTime).
  static inline float deltaTime = 0.0f;
  // Real time of this frame.
  static inline float unscaledDeltaTime = 0.0f;
  // Game time since start-up.
  static inline double time = 0.0;
  // Real time since start-up.
  static inline double unscaledTime = 0.0;
  // Game time at the start of the current fixed step.
  static inline double fixedTime = 0.0;
  // Length of a fixed (physics) step in game time.
  static inline float fixedDeltaTime = 0.02f;
  // Longest game-time frame; longer frames are cut so physics does not spiral.
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  // Frames begun since start-up.
  static inline int frameCount = 0;
  // Requested frames per second (-1: as fast as the platform runs). Advisory when headless.
  static inline int targetFrameRate = -1;
  // True while the engine is running fixed steps.
  static inline bool inFixedTimeStep = false;

  static void Reset();
};

}  // namespace kerbside
