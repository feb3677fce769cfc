// Scenery that turns see-through while the camera is inside it, the chase camera taking
// that over, and camera shake on demand.

#include <gtest/gtest.h>

#include <memory>

#include "platform/cameras/NoiseProfile.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicles/ChaseCamera.h"
#include "support/TestWorld.h"
#include "vehicle/CameraNoiseEnabler.h"
#include "vehicle/CameraOcclude.h"
#include "vehicle/OccludeWhenPointed.h"

namespace kerbside {
namespace {

// Moves a camera trigger into and out of a box of scenery and checks which material the scenery's
// renderer shows, then checks noise on a virtual camera. The fixture's tests call Build before
// anything else, because it fills the raw pointers the other helpers use. From there a move of the
// camera makes the two colliders overlap or part, and the steps that follow let the swap reach the
// renderer. The last two tests each use a world of their own and call the components' methods
// directly.
class CameraOccludeTest : public ::testing::Test {
 protected:
  // Registered ahead of Build, so the asset can already be found by this name when the scenery is
  // created.
  void SetUp() override { Resources::RegisterAsset<Material>("Transparent", transparent); }
  // A 4 m tree at the origin with its own material, and a camera trigger 10 m away.
  void Build(bool withChaseCamera, bool chaseOcclusion) {
    world.Build([&] {
      GameObject& tree = world.Create("Tree");
      tree.AddComponent<BoxCollider>().SetSize(Vector3(4.0f));
      renderer = &tree.AddComponent<MeshRenderer>();
      renderer->SetSharedMaterial(bark);
      scenery = &tree.AddComponent<OccludeWhenPointed>();

      camera = &world.Create("Camera");
      camera->transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
      trigger = &camera->AddComponent<BoxCollider>();
      trigger->SetSize(Vector3(0.5f));
      trigger->SetTrigger(true);
      if (withChaseCamera) camera->AddComponent<ChaseCamera>().useOcclusion = chaseOcclusion;
      occlude = &camera->AddComponent<CameraOcclude>();
    });
    world.Step();
  }
  void MoveCamera(float x) {
    // The tree reaches 2 m from the origin and the trigger is 0.5 m wide. At x = 1 the trigger
    // spans 0.75 to 1.25, fully inside; at x = 10 it starts at 9.75, well clear.
    camera->transform().SetPosition(Vector3(x, 0.0f, 0.0f));
    world.StepSeconds(0.05f);
  }

  TestWorld world;
  std::shared_ptr<Material> bark = std::make_shared<Material>("Bark");
  std::shared_ptr<Material> transparent = std::make_shared<Material>("Transparent", "Transparent");
  MeshRenderer* renderer = nullptr;
  OccludeWhenPointed* scenery = nullptr;
  GameObject* camera = nullptr;
  BoxCollider* trigger = nullptr;
  CameraOcclude* occlude = nullptr;
};

TEST_F(CameraOccludeTest, SceneryIsSeeThroughWhileTheCameraIsInsideIt) {
  Build(true, false);
  EXPECT_TRUE(trigger->enabled()) << "the chase camera does no occlusion handling of its own";
  EXPECT_EQ(scenery->m_StartMat, bark);
  EXPECT_EQ(scenery->m_Transparent, transparent);
  EXPECT_FLOAT_EQ(scenery->m_OcclusionTime, 0.1f);
  MoveCamera(1.0f);
  EXPECT_EQ(renderer->sharedMaterial(), transparent);
  MoveCamera(10.0f);
  EXPECT_EQ(renderer->sharedMaterial(), bark);
}

TEST_F(CameraOccludeTest, AChaseCameraWithItsOwnOcclusionSwitchesTheTriggerOff) {
  Build(true, true);
  EXPECT_EQ(occlude->_Camera.get(), camera->GetComponent<ChaseCamera>()) << "found in the scene";
  EXPECT_FALSE(trigger->enabled());
  // The same move turns the tree transparent in the test above; with the trigger disabled the
  // overlap goes unnoticed.
  MoveCamera(1.0f);
  EXPECT_EQ(renderer->sharedMaterial(), bark);
}

TEST_F(CameraOccludeTest, WithoutAChaseCameraTheTriggerWorksOnItsOwn) {
  Build(false, false);
  EXPECT_TRUE(trigger->enabled());
  MoveCamera(1.0f);
  EXPECT_EQ(renderer->sharedMaterial(), transparent);
}

TEST_F(CameraOccludeTest, OnlyTheSceneryOwnMaterialIsSwappedOut) {
  Build(false, false);
  auto painted = std::make_shared<Material>("Painted");
  renderer->SetSharedMaterial(painted);  // something else changed the look meanwhile
  // The swap happens only while the renderer still shows the material remembered in m_StartMat, so
  // the painted one stays.
  scenery->ChangeMatAlpha();
  EXPECT_EQ(renderer->sharedMaterial(), painted);
  // The way back has no such condition: bark replaces the painted material even though nothing was
  // swapped out before.
  scenery->ReturnMat();
  EXPECT_EQ(renderer->sharedMaterial(), bark);
}

TEST(OccludeWhenPointedTest, WithoutTheTransparentMaterialTheSceneryKeepsItsOwn) {
  TestWorld world;
  auto bark = std::make_shared<Material>("Bark");
  MeshRenderer* renderer = nullptr;
  OccludeWhenPointed* scenery = nullptr;
  OccludeWhenPointed* bare = nullptr;
  world.Build([&] {
    GameObject& tree = world.Create("Tree");
    renderer = &tree.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(bark);
    scenery = &tree.AddComponent<OccludeWhenPointed>();
    bare = &world.Create("Rock").AddComponent<OccludeWhenPointed>();  // no renderer
  });
  world.Step();
  // No material is registered in this test, and the log has to mention the missing name.
  EXPECT_TRUE(world.LogContains("Transparent"));
  scenery->ChangeMatAlpha();
  EXPECT_EQ(renderer->sharedMaterial(), bark);
  // These two calls have no expectation after them; the test passes as long as they return
  // normally without a renderer.
  bare->ChangeMatAlpha();
  bare->ReturnMat();
}

TEST(CameraNoiseEnablerTest, StartNoiseShakesTheVirtualCameraWithItsProfile) {
  TestWorld world;
  auto profile = std::make_shared<NoiseProfile>(NoiseProfile::Uniform(0.2f, 1.0f, 2.0f));
  VirtualCamera* vcam = nullptr;
  CameraNoiseEnabler* shake = nullptr;
  CameraNoiseEnabler* stray = nullptr;
  world.Build([&] {
    GameObject& go = world.Create("ParkingCamera");
    vcam = &go.AddComponent<VirtualCamera>();
    shake = &go.AddComponent<CameraNoiseEnabler>();
    shake->settings = profile;
    stray = &world.Create("Empty").AddComponent<CameraNoiseEnabler>();
  });
  // The noise stays null until StartNoise is called, so assigning settings alone does not shake
  // the camera.
  EXPECT_EQ(vcam->noise(), nullptr);
  shake->StartNoise();
  ASSERT_NE(vcam->noise(), nullptr);
  EXPECT_EQ(vcam->noise()->profile, profile);
  // The stray component sits on an object without a virtual camera, so the call ends in a log
  // message that names the object.
  stray->StartNoise();
  EXPECT_TRUE(world.LogContains("CameraNoiseEnabler on 'Empty' has no virtual camera to shake"));
}

}  // namespace
}  // namespace kerbside
