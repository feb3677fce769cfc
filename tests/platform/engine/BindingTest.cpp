// The binding table, messages by name, event hooks and inspection.

#include <gtest/gtest.h>

#include "platform/engine/EventHook.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Records the calls made on a component so that the tests can compare them as strings. Bind
// registers three methods under names, and the tests reach them through BindingTable::Call,
// SendMessage or a persistent EventHook entry, with the results collected in the panel's list. The
// fixture owns one world and one panel in it, so a test starts with an empty record.
class Panel : public Behaviour {
 public:
  std::vector<std::string> got;
  // A name registered here is what callers pass as text. The parameter types of the bound method
  // decide which arguments are accepted.
  static void Bind(Bindings& b) {
    b.Add("Show", &Panel::Show);
    b.Add("Choose", &Panel::Choose);
    b.Add("Set", &Panel::Set);
  }
  void Show() { got.push_back("Show"); }
  void Choose(int option) { got.push_back("Choose " + std::to_string(option)); }
  void Set(float value, bool on, const std::string& label) {
    got.push_back("Set " + std::to_string(value) + " " + (on ? "on" : "off") + " " + label);
  }
  nlohmann::json Inspect() const override {
    // Starts from the base description, which supplies "enabled", and adds its own key to it.
    auto j = Behaviour::Inspect();
    j["calls"] = got.size();
    return j;
  }
};

// Has no Bind of its own, so "Show" must come from Panel, while TypeName still gives the derived
// name.
class Derived : public Panel {};

class BindingTest : public ::testing::Test {
 protected:
  TestWorld world;
  // Members are initialised in declaration order, so the world must stay declared above the panel
  // it creates.
  Panel& panel = world.Create("Panel").AddComponent<Panel>();
};

TEST_F(BindingTest, CallsWithTypedArguments) {
  std::vector<BoundValue> args{2.5f, true, std::string("x")};
  // Call returns an optional error message, so a false result means the call went through.
  EXPECT_FALSE(BindingTable::Call(panel, "Set", args));
  std::vector<BoundValue> one{3};
  EXPECT_FALSE(BindingTable::Call(panel, "Choose", one));
  std::vector<BoundValue> widened{1, false, std::string("y")};  // an int is taken as a float
  EXPECT_FALSE(BindingTable::Call(panel, "Set", widened));
  // std::to_string prints a float with six decimals, which is why 2.5f appears as 2.500000 and the
  // widened int 1 as 1.000000.
  EXPECT_EQ(panel.got, (std::vector<std::string>{"Set 2.500000 on x", "Choose 3", "Set 1.000000 off y"}));
}

TEST_F(BindingTest, RefusesWrongArguments) {
  struct Case {
    const char* op;
    std::vector<BoundValue> args;
    const char* error;
  };
  // Conversion is strict apart from int to float: a float is not cut down to an int, and the int 1
  // does not stand for true. Argument positions in the messages count from 1.
  std::vector<Case> cases = {
      {"Nope", {}, "unknown operation Panel.Nope"},
      {"Choose", {}, "Choose takes 1 argument(s), got 0"},
      {"Choose", {std::string("3")}, "argument 1 must be int, got string \"3\""},
      {"Choose", {2.5f}, "argument 1 must be int, got float"},
      {"Set", {1.0f, 1, std::string("x")}, "argument 2 must be bool, got int 1"},
  };
  for (const Case& c : cases) {
    auto error = BindingTable::Call(panel, c.op, c.args);
    ASSERT_TRUE(error) << c.op;
    EXPECT_NE(error->find(c.error), std::string::npos) << *error;
  }
  // The arguments are checked before the method runs, so a refused call leaves no trace in the
  // record.
  EXPECT_TRUE(panel.got.empty());
}

TEST_F(BindingTest, DerivedTypesInheritTheirBaseOperations) {
  Derived& d = world.Create("D").AddComponent<Derived>();
  EXPECT_FALSE(BindingTable::Call(d, "Show", {}));
  EXPECT_EQ(d.got.size(), 1u);
  EXPECT_EQ(d.TypeName(), "Derived");
}

TEST_F(BindingTest, SendMessageReachesEveryReceiverAndIgnoresTheRest) {
  Panel& second = panel.gameObject().AddComponent<Panel>();
  panel.gameObject().SendMessage("Show");
  panel.gameObject().SendMessage("NobodyHasThis");
  EXPECT_EQ(panel.got.size(), 1u);
  EXPECT_EQ(second.got.size(), 1u);
  EXPECT_FALSE(world.LogContains("NobodyHasThis"));
}

TEST_F(BindingTest, EventHookRunsPersistentThenRuntimeListeners) {
  EventHook hook;
  std::vector<std::string> order;
  hook.AddPersistent(panel, "Choose", {7});
  auto id = hook.AddListener([&] { order.push_back("first"); });
  hook.AddListener([&] { order.push_back("second"); });
  hook.Invoke();
  hook.RemoveListener(id);
  hook.Invoke();
  hook.RemoveAllListeners();  // persistent calls stay
  hook.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "second"}));
  // The persistent call runs in all three Invokes. The first listener is removed after one Invoke
  // and the second is cleared after two, which gives one "first" and two "second".
  EXPECT_EQ(panel.got, (std::vector<std::string>{"Choose 7", "Choose 7", "Choose 7"}));
}

TEST_F(BindingTest, EventHookSkipsADestroyedTargetAndToleratesSelfEdits) {
  EventHook hook;
  hook.AddPersistent(panel, "Show");
  int calls = 0;
  // Declared before the lambda, which captures it by reference and so reads the id that
  // AddListener returns afterwards.
  EventHook::ListenerId self = 0;
  self = hook.AddListener([&] {
    ++calls;
    hook.RemoveListener(self);  // removing itself while the hook runs
  });
  Destroy(panel.gameObject());
  // Destruction waits for the end of the frame, so the hook has a dead target only after this
  // Step. The panel reference must not be used from here on.
  world.Step();
  hook.Invoke();
  hook.Invoke();
  // The first Invoke passes over the dead target and still reaches the listener, which removes
  // itself; the second finds nothing left to call.
  EXPECT_EQ(calls, 1);
}

TEST_F(BindingTest, InspectDescribesState) {
  panel.Show();
  EXPECT_EQ(panel.Inspect(), (nlohmann::json{{"enabled", true}, {"calls", 1}}));
  EXPECT_EQ(world.engine().FindComponentsByTypeName("Panel").size(), 1u);
}

}  // namespace
}  // namespace kerbside
