// Widgets that hold a value: sliders, scroll bars, toggles, drop-downs and input fields,
// and the value hooks that tell the scene about changes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// A scene component whose bound operations the widgets' hooks call.
class Settings : public Behaviour {
 public:
  // What the hooks called, in order, so one comparison checks the operations, their arguments and
  // their sequence.
  std::vector<std::string> calls;
  // Gives operations the names that persistent calls look up; a hook set up with AddPersistent
  // finds the method by this string, so the two must match.
  static void Bind(Bindings& b) {
    b.Add("SteeringControls", &Settings::SteeringControls);
    b.Add("SetSpeed", &Settings::SetSpeed);
    b.Add("Refresh", &Settings::Refresh);
  }
  void SteeringControls(bool on) { calls.push_back(on ? "steering on" : "steering off"); }
  // The cast drops the fraction to keep the log text short: 180.0 becomes "speed 180".
  void SetSpeed(float v) { calls.push_back("speed " + std::to_string(static_cast<int>(v))); }
  void Refresh(int code) { calls.push_back("refresh " + std::to_string(code)); }
};

class ValueWidgetTest : public ::testing::Test {
 protected:
  // Puts each widget under the enabled canvas, so the player actions in these tests can reach it.
  template <class W>
  W& Add(const char* name) {
    return world.Create(name, &canvas.transform()).template AddComponent<W>();
  }

  TestWorld world;
  // Built by a lambda that is called at once, because the object needs its Canvas before the
  // reference is stored. It uses world, which therefore has to be declared above it.
  GameObject& canvas = [this]() -> GameObject& {
    GameObject& go = world.Create("Canvas");
    go.AddComponent<Canvas>();
    return go;
  }();
  Settings& settings = world.Create("Settings").AddComponent<Settings>();
};

// The value is clamped to the range and, with whole numbers on, rounded: 2.6 becomes 3. A reversed
// range of 5 to 1 acts as 1 to 5, so 0 gives 1 and 9 gives 5. Between 0.2 and 0.8 no whole number
// exists, and 0.5 stays as it is rather than leaving the range.
TEST_F(ValueWidgetTest, ASliderKeepsItsValueInItsRange) {
  struct Case {
    float min, max;
    bool whole;
    float set, expect;
  };
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<Case> cases = {
      {0, 1, false, 1.5f, 1},        {0, 1, false, -2, 0},           {10000, 100000, false, 5000, 10000},
      {1000, 10000, false, 20000, 10000}, {0.5f, 0.95f, false, 0.3f, 0.5f}, {0, 10, true, 2.6f, 3},
      {0, 10, true, -0.4f, 0},       {0, 10, false, inf, 10},        {5, 1, false, 0, 1},  // a reversed range
      {5, 1, false, 9, 5},           {0.2f, 0.8f, true, 0.5f, 0.5f},  // no whole number inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set);
    // A new slider for each case, so neither range nor rounding carries over from the one before.
    Slider& s = Add<Slider>("Slider");
    // The range comes before the value because SetValue clamps to the range in force at that
    // moment.
    s.SetRange(c.min, c.max);
    s.SetWholeNumbers(c.whole);
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expect);
  }
}

TEST_F(ValueWidgetTest, ASliderNotifiesEachChangeOnceIncludingRangeEdits) {
  Slider& s = Add<Slider>("Health");
  s.SetRange(0, 100);
  std::vector<float> seen;
  // Attached after the range is set up, so only the edits below are recorded.
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s.SetValue(80);
  s.SetValue(80);  // no change, no notice
  s.SetValueWithoutNotify(70);
  s.SetMaxValue(50);  // pulls the value into the new range
  s.SetNormalizedValue(0.5f);
  // 80 is the first change and its repeat is silent. The quiet 70 is still stored, which is why
  // lowering the maximum to 50 is a change and reports 50. Half of 0 to 50 then gives 25.
  EXPECT_EQ(seen, (std::vector<float>{80, 50, 25}));
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
}

TEST_F(ValueWidgetTest, ASliderRefusesValuesThatAreNotNumbersAndKeepsItsOwn) {
  Slider& s = Add<Slider>("Camber");
  s.SetRange(-5, 5);
  s.SetValue(2);
  s.SetValue(std::nanf(""));
  // An infinite end is refused and the minimum stays at -5, so a bad range can't disturb the value
  // either.
  s.SetRange(std::numeric_limits<float>::infinity(), 5);
  EXPECT_FLOAT_EQ(s.value(), 2);
  EXPECT_FLOAT_EQ(s.minValue(), -5);
  EXPECT_TRUE(world.LogContains("Slider 'Camber': value must be a number"));
  EXPECT_TRUE(world.LogContains("Slider 'Camber': minValue must be a finite number"));
}

TEST_F(ValueWidgetTest, ADragIsAPlayerActionAndPassesTheValueToTheScene) {
  Slider& s = Add<Slider>("TopSpeed");
  s.SetRange(0, 300);
  s.onValueChanged.AddPersistent(settings, "SetSpeed");   // receives the value
  s.onValueChanged.AddPersistent(settings, "Refresh", {7});  // fixed argument
  // Drag stands for the player and respects interactable; the refused drag to 20 below leaves no
  // trace in the calls.
  EXPECT_TRUE(s.Drag(180));
  s.interactable = false;
  EXPECT_FALSE(s.Drag(20));
  std::vector<BoundValue> args{250.0f};
  // Call gives back something false when the operation went through, as the "speed 250" entry
  // shows. Locking a widget stops the player, not the scene's own code.
  EXPECT_FALSE(BindingTable::Call(s, "SetValue", args));  // code may still set it
  // For each change the calls run in the order they were added.
  EXPECT_EQ(settings.calls, (std::vector<std::string>{"speed 180", "refresh 7", "speed 250", "refresh 7"}));
}

TEST_F(ValueWidgetTest, AToggleFlipsOnClickAndTellsItsBoundOperation) {
  Toggle& steer = Add<Toggle>("SteerToggle");
  steer.onValueChanged.AddPersistent(settings, "SteeringControls");
  EXPECT_TRUE(steer.Click());
  EXPECT_TRUE(steer.isOn());
  steer.SetIsOn(true);  // unchanged: no notice
  // Switches off silently, so the click that follows turns the toggle on again and logs a second
  // "steering on" with no "steering off" between them.
  steer.SetIsOnWithoutNotify(false);
  steer.Click();
  steer.SetIsOn(false);
  EXPECT_EQ(settings.calls, (std::vector<std::string>{"steering on", "steering on", "steering off"}));
  steer.interactable = false;
  EXPECT_FALSE(steer.Click());
  EXPECT_FALSE(steer.isOn());
}

TEST_F(ValueWidgetTest, AValueHookSkipsADestroyedTargetAndSurvivesListenerEdits) {
  Toggle& t = Add<Toggle>("Toggle");
  Settings& gone = world.Create("Gone").AddComponent<Settings>();
  t.onValueChanged.AddPersistent(gone, "SteeringControls");
  int calls = 0;
  // Declared before the lambda, which captures it by reference: the id is known only once
  // AddListener has returned, and the listener needs it later to remove itself.
  ValueHook<bool>::ListenerId self = 0;
  self = t.onValueChanged.AddListener([&](bool) {
    ++calls;
    t.onValueChanged.RemoveListener(self);
  });
  Destroy(gone.gameObject());
  // The step lets the destruction take effect before the hook is invoked.
  world.Step();
  t.SetIsOn(true);
  t.SetIsOn(false);
  // Two changes but one call: the listener removed itself while the hook was running, and the hook
  // carried on.
  EXPECT_EQ(calls, 1);
  // The call to the destroyed target is skipped, not removed, so it still counts.
  EXPECT_EQ(t.onValueChanged.persistentCount(), 1u);
  // A persistent call whose operation does not fit is reported, not thrown.
  t.onValueChanged.AddPersistent(settings, "SetSpeed");
  // The toggle was left off, so this is a real change and the hook runs. A bool isn't converted to
  // the float that SetSpeed takes; the mismatch goes to the log.
  t.SetIsOn(true);
  EXPECT_TRUE(world.LogContains("SetSpeed: argument 1 must be float, got bool"));
}

// SetValue clamps an index from code, so 7 becomes 2, the last of three. Choose is the player's
// way in and refuses an option that isn't there, leaving the value alone.
TEST_F(ValueWidgetTest, ADropdownKeepsItsChoiceWithinItsOptions) {
  Dropdown& d = Add<Dropdown>("DriveTrain");
  std::vector<int> seen;
  d.onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  d.SetOptions({"FWD", "RWD", "AWD"});
  d.SetValue(7);
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(d.captionText(), "AWD");
  EXPECT_FALSE(d.Choose(3));
  EXPECT_TRUE(world.LogContains("Dropdown 'DriveTrain': no option 3 among 3"));
  EXPECT_TRUE(d.Choose(0));
  // Without options the value is 0 and the caption is empty. It was already 0 after Choose(0), so
  // no notice is sent.
  d.ClearOptions();
  EXPECT_EQ(d.value(), 0);
  EXPECT_EQ(d.captionText(), "");
  d.SetOptions({"A", "B"});
  d.SetValue(-4);
  // The clamped -4 gives 0, which is no change, so only the 2 and the 0 from above were reported.
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST_F(ValueWidgetTest, AnInputFieldCutsTextToWholeCharactersAndReportsTheEndOfAnEdit) {
  InputField& plate = Add<InputField>("Plate");
  std::vector<std::string> changed, ended;
  plate.onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
  plate.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  plate.SetCharacterLimit(4);
  // The limit counts characters, not bytes: K, é, R and B are four characters in five bytes. The R
  // also ends the hex escape in the literal; a letter from A to F directly after \xA9 would be
  // read as part of the number.
  EXPECT_TRUE(plate.EnterText("K\xC3\xA9RBSIDE"));  // "KéRBSIDE": é is two bytes
  EXPECT_EQ(plate.text(), "K\xC3\xA9RB");
  // Lowering the limit cuts the text already there. That reports a change but not an end of edit,
  // since the player entered nothing.
  plate.SetCharacterLimit(2);
  EXPECT_EQ(plate.text(), "K\xC3\xA9");
  plate.SetCharacterLimit(-1);
  EXPECT_EQ(plate.characterLimit(), 2);
  EXPECT_TRUE(world.LogContains("character limit must not be negative, got -1"));
  EXPECT_EQ(changed, (std::vector<std::string>{"K\xC3\xA9RB", "K\xC3\xA9"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"K\xC3\xA9RB"}));
}

TEST_F(ValueWidgetTest, AScrollbarClampsAndSnapsToItsSteps) {
  Scrollbar& gear = Add<Scrollbar>("Gear");
  gear.SetValue(1.7f);
  EXPECT_FLOAT_EQ(gear.value(), 1.0f);
  gear.SetNumberOfSteps(3);  // stops at 0, 0.5 and 1
  // With three steps the stops are 0.5 apart; 0.3 * 2 = 0.6 rounds to 1, the middle stop.
  gear.SetValue(0.3f);
  EXPECT_FLOAT_EQ(gear.value(), 0.5f);
  gear.SetSize(-1);
  EXPECT_FLOAT_EQ(gear.size(), 0.0f);
  gear.SetValue(std::nanf(""));
  // A value that isn't a number is dropped and the last snapped value stays.
  EXPECT_FLOAT_EQ(gear.value(), 0.5f);
}

TEST_F(ValueWidgetTest, AColourPickerKeepsColoursInRangeAndReportsThem) {
  ColorPicker& smoke = Add<ColorPicker>("SmokeColor");
  std::vector<Color> seen;
  smoke.onValueChanged.AddListener([&](const Color& c) { seen.push_back(c); });
  // Components are clamped to 0 to 1 one by one: 2 becomes 1, -1 becomes 0, and 0.5 is kept.
  EXPECT_TRUE(smoke.Pick({2.0f, 0.5f, -1.0f, 1.0f}));
  smoke.SetColor({1.0f, 0.5f, 0.0f, 1.0f});  // the same after clamping: no notice
  // One bad component rejects the whole colour, so the zeros beside it aren't taken over either.
  smoke.SetColor({std::nanf(""), 0, 0, 1});
  EXPECT_EQ(smoke.color(), (Color{1.0f, 0.5f, 0.0f, 1.0f}));
  EXPECT_EQ(seen, (std::vector<Color>{{1.0f, 0.5f, 0.0f, 1.0f}}));
  EXPECT_TRUE(world.LogContains("ColorPicker 'SmokeColor': colour components must be numbers"));
}

}  // namespace
}  // namespace kerbside
