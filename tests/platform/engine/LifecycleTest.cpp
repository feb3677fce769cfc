// The order in which the engine calls component hooks: scene builds, prefabs, run-time
// AddComponent, activation and Start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Checks hook order by comparing one shared list of strings. Recorder components append their
// label and hook name to it, builders add markers of their own, and the tests clear it between
// phases to look at a single frame. The world is advanced by hand with Step, so a test decides
// which hooks fall into which frame. Hooks that run at once, such as Awake on a live object, show
// up before any Step.
std::vector<std::string> events;

// Records every hook it receives as "<label>.<Hook>".
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string label) : label(std::move(label)) {}
  std::string label;
  void Awake() override { events.push_back(label + ".Awake"); }
  void OnEnable() override { events.push_back(label + ".OnEnable"); }
  void Start() override { events.push_back(label + ".Start"); }
  void Update() override { events.push_back(label + ".Update"); }
  void OnDisable() override { events.push_back(label + ".OnDisable"); }
  void OnDestroy() override { events.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The list outlives the fixture, so entries left by an earlier test would otherwise show up in
  // this one.
  void SetUp() override { events.clear(); }
  TestWorld world;
};

Recorder& AddRecorder(GameObject& go, const std::string& label) { return go.AddComponent<Recorder>(label); }

TEST_F(LifecycleTest, SceneBuildAwakensAfterTheBuilderInCreationOrderAndStartsBeforeFirstUpdate) {
  world.AddScene(4, "Test", [](Scene& scene) {
    GameObject& a = scene.CreateObject("A");
    AddRecorder(a, "a1");
    AddRecorder(a, "a2");
    GameObject& b = scene.CreateObject("B", &a.transform());
    AddRecorder(b, "b");
    events.push_back("builder done");  // nothing awakened while the builder runs
  });
  SceneManager::LoadScene(4);
  world.Step();  // the load happens at the end of this frame
  // The marker comes first because Awake is held back until the builder returns. Awake and
  // OnEnable then run as a pair for one component before the next component gets its turn.
  EXPECT_EQ(events, (std::vector<std::string>{"builder done", "a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable",
                                              "b.Awake", "b.OnEnable"}));
  events.clear();
  world.Step();
  // Every Start comes before the first Update, so an Update may rely on what the other components
  // set up in Start. The loading frame ran neither, because the load happened at its end.
  EXPECT_EQ(events, (std::vector<std::string>{"a1.Start", "a2.Start", "b.Start", "a1.Update", "a2.Update",
                                              "b.Update"}));
  events.clear();
  world.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a1.Update", "a2.Update", "b.Update"}));
}

TEST_F(LifecycleTest, RuntimeAddComponentAwakensAtOnceAndStartsNextFrame) {
  GameObject& go = world.Create("Live");
  AddRecorder(go, "r");
  // Outside a builder there is nothing to wait for, so both hooks have run by the time
  // AddComponent returns.
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  events.clear();
  world.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, PrefabCopyAwakensAfterItsPlacementIsSet) {
  struct Placed : Behaviour {
    // Starts at a value other than the placement, so the test also fails if Awake never runs.
    Vector3 seenAtAwake{-1.0f};
    void Awake() override { seenAtAwake = transform().position(); }
  };
  Prefab prefab("Car", [](Scene& scene) -> GameObject& {
    GameObject& root = scene.CreateObject("Car");
    root.AddComponent<Placed>();
    AddRecorder(root, "car");
    events.push_back("built");
    return root;
  });
  Resources::Register("Cars/car", prefab);
  // The builder runs inside this call. The position is applied after it returns and before Awake,
  // so Awake can already rely on where the copy stands.
  GameObject& copy = Instantiate(Resources::Load("Cars/car"), {1, 2, 3}, Quat::identity);
  EXPECT_EQ(events, (std::vector<std::string>{"built", "car.Awake", "car.OnEnable"}));
  EXPECT_EQ(copy.GetComponent<Placed>()->seenAtAwake, Vector3(1, 2, 3));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndStartRunsOnce) {
  GameObject& parent = world.Create("Parent");
  GameObject& child = world.Create("Child", &parent.transform());
  AddRecorder(child, "c");
  // Uses up Start and the first Update before the list is cleared, so a second Start after
  // reactivation would be seen.
  world.Step();
  events.clear();

  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // activeSelf keeps the child's own flag, while activeInHierarchy also takes the parents into
  // account.
  EXPECT_TRUE(child.activeSelf());
  world.Step();  // no Update while inactive
  parent.SetActive(true);
  world.Step();
  // Two frames ran but there is one Update, from the frame after the parent came back.
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakensWhenFirstActivated) {
  // Build delays Awake until the function returns, by which time the object is inactive. Without
  // it, AddRecorder would awaken the component at once.
  world.Build([] {
    GameObject& go = GameObject::Create("Sleeper");
    AddRecorder(go, "s");
    go.SetActive(false);
  });
  world.Step();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(GameObject::Find("Sleeper"), nullptr);  // inactive objects are not found
  // Find cannot return an inactive object, so the test takes the most recently created one from
  // the engine's list.
  world.engine().objects().back()->SetActive(true);
  world.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakensButStartsOnlyWhenEnabled) {
  Recorder* r = nullptr;
  // The recorder must be disabled before Build returns, or OnEnable would already have run.
  world.Build([&] {
    r = &AddRecorder(world.Create("Holder"), "r");
    r->SetEnabled(false);
  });
  world.Step(2);
  // A disabled component on an active object still gets Awake, unlike a component on an inactive
  // object, which gets no hook at all.
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake"}));
  r->SetEnabled(true);
  world.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadEmpty) {
  GameObject& go = world.Create("Doomed");
  GameObject& child = world.Create("Child", &go.transform());
  AddRecorder(child, "c");
  // A Ref turns false once its target is destroyed. The plain references above give no such sign
  // and must not be used after the destroying frame.
  Ref<GameObject> ref(go);
  Ref<Recorder> childRef(child.GetComponent<Recorder>());
  world.Step();
  events.clear();

  Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // The doomed child still gets its Update in this frame. Destroying the parent then takes the
  // child along, with OnDisable ahead of OnDestroy.
  EXPECT_EQ(events, (std::vector<std::string>{"c.Update", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsGameTime) {
  Ref<GameObject> ref(world.Create("Later"));
  Destroy(*ref, 0.5f);
  // At 0.4 s the 0.5 s delay has not run out; the next 0.2 s brings the total to 0.6 s and passes
  // it.
  world.StepSeconds(0.4f);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject& go = world.Create("Keeper");
  Recorder& r = AddRecorder(go, "r");
  Ref<Recorder> ref(r);
  world.Step();
  events.clear();
  Destroy(r);
  world.Step();
  EXPECT_FALSE(ref);
  // The component is also gone from its object's list, so a lookup gives null rather than a dead
  // component.
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Update", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  struct Spawner : Behaviour {
    bool spawned = false;
    void Update() override {
      // Limits the spawner to one object; otherwise the second frame would add another recorder
      // and its hooks to the list.
      if (spawned) return;
      spawned = true;
      AddRecorder(GameObject::Create("Spawned"), "n");
    }
  };
  world.Create("Spawner").AddComponent<Spawner>();
  world.Step();
  // Awake and OnEnable run inside the spawner's Update, but the new object gets neither Start nor
  // Update in the frame that created it.
  EXPECT_EQ(events, (std::vector<std::string>{"n.Awake", "n.OnEnable"}));
  world.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"n.Awake", "n.OnEnable", "n.Start", "n.Update"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
  GameObject& off = world.Create("Off");
  off.SetActive(false);
  GameObject& go = world.Create("Go");
  AddRecorder(go, "g");
  world.Step();
  events.clear();
  go.transform().SetParent(&off.transform());
  EXPECT_FALSE(go.activeInHierarchy());
  // No Step comes between SetParent and this check, so OnDisable must run inside SetParent itself.
  EXPECT_EQ(events, (std::vector<std::string>{"g.OnDisable"}));
}

}  // namespace
}  // namespace kerbside
