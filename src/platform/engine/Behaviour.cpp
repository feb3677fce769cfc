/*
 * Forwards a behaviour's enabled switch, delayed calls and routines to the current Engine, which
 * holds the schedulers that run them. Delayed calls go to delayedCalls() with an absolute due
 * time, and routines go to routines() as shared state. The behaviour keeps its own lists,
 * invokeSlots_ and routines_, so it can answer questions and cancel its own work without searching
 * everyone else's.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {

Behaviour::~Behaviour() = default;

// The base hooks run only for types that do not override them; the engine then takes the
// behaviour off that hook's list, so empty hooks cost nothing per frame.
void Behaviour::FixedUpdate() { missingHooks_ |= kFixed; }
void Behaviour::Update() { missingHooks_ |= kUpdate; }
void Behaviour::LateUpdate() { missingHooks_ |= kLate; }

// Setting the same value again does nothing, so the engine hears only of real changes. Before
// Awake just the flag is stored.
void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (!awoken()) return;
  Engine::Current().BehaviourEnabledChanged(*this);
}

// The repeat rate of -1 marks a one-shot call: DelayedCalls::Tick repeats only rates of zero or
// more.
void Behaviour::Invoke(const std::string& name, float seconds, std::function<void()> fn) {
  Engine::Current().delayedCalls().Schedule(*this, name, Time::time + seconds, -1.0f, std::move(fn));
}

// The name serves both as the cancel key and as the operation to look up. The lookup happens when
// the call falls due, so an unknown name is logged then and not here.
void Behaviour::Invoke(const std::string& name, float seconds) {
  Invoke(name, seconds, [this, name] {
    if (auto error = BindingTable::Call(*this, name, {})) Debug::LogError(*error);
  });
}

// The first call comes after `seconds`, later ones `repeatRate` apart. A rate of 0 still repeats,
// while a negative one runs once.
void Behaviour::InvokeRepeating(const std::string& name, float seconds, float repeatRate, std::function<void()> fn) {
  Engine::Current().delayedCalls().Schedule(*this, name, Time::time + seconds, repeatRate, std::move(fn));
}

void Behaviour::CancelInvoke() { Engine::Current().delayedCalls().CancelAll(*this); }

void Behaviour::CancelInvoke(const std::string& name) { Engine::Current().delayedCalls().Cancel(*this, name); }

// A one-shot call leaves the list just before its function runs, so it no longer counts inside its
// own callback; a repeating call still does.
bool Behaviour::IsInvoking() const { return !invokeSlots_.empty(); }

bool Behaviour::IsInvoking(const std::string& name) const {
  return Engine::Current().delayedCalls().IsPending(*this, name);
}

// Only the object's active state is checked, so a disabled behaviour can still start routines. On
// an inactive object the handle comes back without having been started.
Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject().activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" + gameObject().name() +
                      "' is inactive");
    return routine;
  }
  Engine::Current().routines().Start(*this, routine.state());
  return routine;
}

void Behaviour::StopCoroutine(const Routine& routine) { Engine::Current().routines().Stop(routine.state()); }

void Behaviour::StopAllCoroutines() {
  auto list = routines_;  // Stop edits routines_
  for (auto& r : list) Engine::Current().routines().Stop(r);
}

nlohmann::json Behaviour::Inspect() const { return {{"enabled", enabled_}}; }

}  // namespace kerbside
