// Scene loads: replace, additive, asynchronous, and objects kept across a replace.

#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Gives scene roots a component that type queries can count. The fixture registers scenes 0 to 2,
// whose builders create one root with a Marker, named after the scene index. A test requests a
// load and then calls Step, since loads take effect at the end of a frame. It then looks at the
// open scenes, the active scene and the objects that can be found.
struct Marker : Behaviour {
  int destroyed = 0;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      // The index is captured by value because the builder runs at load time, after this loop has
      // ended.
      world.AddScene(i, "Scene" + std::to_string(i), [i](Scene& scene) {
        scene.CreateObject("Root" + std::to_string(i)).AddComponent<Marker>();
      });
    }
  }
  static std::vector<int> OpenIndices() {
    std::vector<int> out;
    for (Scene* s : SceneManager::OpenScenes()) out.push_back(s->buildIndex());
    return out;
  }
  TestWorld world;
};

TEST_F(SceneTest, ReplaceDestroysTheOldSceneAtTheEndOfTheFrame) {
  SceneManager::LoadScene(0);
  world.Step();
  // A Ref rather than a pointer, because it is read again after the replace has destroyed the
  // object.
  Ref<GameObject> root0(GameObject::Find("Root0"));
  ASSERT_TRUE(root0);
  SceneManager::LoadScene(1);
  EXPECT_TRUE(root0);  // not before the frame ends
  world.Step();
  EXPECT_FALSE(root0);
  EXPECT_NE(GameObject::Find("Root1"), nullptr);
  EXPECT_EQ(OpenIndices(), (std::vector<int>{1}));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
  SceneManager::LoadScene(0);
  world.Step();
  SceneManager::LoadScene(2, LoadSceneMode::Additive);
  world.Step();
  // The list follows the order of loading. The additive scene joins the end and does not become
  // the active one.
  EXPECT_EQ(OpenIndices(), (std::vector<int>{0, 2}));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(GameObject::Find("Root2")->scene().buildIndex(), 2);
  SceneManager::LoadScene(1);  // a replace closes both
  world.Step();
  EXPECT_EQ(OpenIndices(), (std::vector<int>{1}));
}

TEST_F(SceneTest, AsyncLoadCompletesAFrameLater) {
  SceneManager::LoadScene(0);
  world.Step();
  auto op = SceneManager::LoadSceneAsync(1);
  world.Step();
  // A plain load would be done after this one Step. The asynchronous one leaves the old scene
  // whole for a frame, then swaps the scenes and sets isDone in the next.
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(GameObject::Find("Root0"), nullptr);
  world.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(GameObject::Find("Root0"), nullptr);
  EXPECT_NE(GameObject::Find("Root1"), nullptr);
}

TEST_F(SceneTest, PersistentObjectSurvivesAReplace) {
  SceneManager::LoadScene(0);
  world.Step();
  GameObject& keeper = world.Create("Keeper");
  world.Create("Child", &keeper.transform());
  // The mark is put on the parent alone; its child survives the replace with it.
  DontDestroyOnLoad(keeper);
  Ref<GameObject> ref(keeper);
  SceneManager::LoadScene(1);
  world.Step();
  ASSERT_TRUE(ref);
  EXPECT_NE(ref->transform().Find("Child"), nullptr);
  // The kept object does not keep scene 0 open, and no extra scene is listed for it.
  EXPECT_EQ(OpenIndices(), (std::vector<int>{1}));
}

TEST_F(SceneTest, ObjectsCreatedWhileBuildingGoToTheSceneBeingBuilt) {
  world.AddScene(5, "Extra", [](Scene&) { GameObject::Create("MadeByBuilder"); });
  SceneManager::LoadScene(0);
  world.Step();
  SceneManager::LoadScene(5, LoadSceneMode::Additive);
  world.Step();
  // Scene 0 is still the active one after an additive load, so index 5 shows that the scene being
  // built takes precedence over the active scene for new objects.
  EXPECT_EQ(GameObject::Find("MadeByBuilder")->scene().buildIndex(), 5);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
  SceneManager::LoadScene(0);
  world.Step();
  SceneManager::LoadScene(42);
  world.Step();
  EXPECT_TRUE(world.LogContains("'42' couldn't be loaded"));
  // A failed request leaves the current scene open instead of closing it first.
  EXPECT_EQ(OpenIndices(), (std::vector<int>{0}));
}

TEST_F(SceneTest, QueriesFindByTypeTagAndPath) {
  SceneManager::LoadScene(0);
  world.Step();
  GameObject& car = world.Create("Car");
  car.SetTag("Player");
  GameObject& wheel = world.Create("Wheel", &car.transform());
  world.Create("Hub", &wheel.transform());
  EXPECT_EQ(GameObject::FindWithTag("Player"), &car);
  // The global Find takes a path from the root object, while Transform::Find takes one relative to
  // the transform it is called on.
  EXPECT_EQ(GameObject::Find("Car/Wheel/Hub"), &car.transform().Find("Wheel/Hub")->gameObject());
  // One scene is open and the car's objects have no Marker, so there is a single possible match.
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject().name(), "Root0");
  wheel.SetActive(false);
  // The hub's own flag is untouched; its inactive parent is enough to hide it from the global
  // search.
  EXPECT_EQ(GameObject::Find("Car/Wheel/Hub"), nullptr);
  EXPECT_NE(car.transform().Find("Wheel/Hub"), nullptr);  // child lookups see inactive ones
  // The search begins with the object itself, so the car's own transform comes before its
  // children's.
  EXPECT_EQ(car.GetComponentInChildren<Transform>(), &car.transform());
}

}  // namespace
}  // namespace kerbside
