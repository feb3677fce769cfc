// The showroom catalogue: flipping through the vehicles both ways, going to a vehicle, and
// numbers that are not in the catalogue.

#include <gtest/gtest.h>

#include "platform/cameras/VirtualCamera.h"
#include "support/TestWorld.h"
#include "vehicle/VehicleDatabase.h"

namespace kerbside {
namespace {

// Puts three numbered models in a VehicleDatabase and moves between them with GoToVehicle,
// NextVehicle and PreviousVehicle. After a move three things must agree: counter, the one active
// model, and the transform the camera looks at and follows. The camera and the list are filled in
// before a test makes its first move.
class VehicleDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      db = &world.Create("Database").AddComponent<VehicleDatabase>();
      camera = &world.Create("Camera").AddComponent<VirtualCamera>();
      db->virtCam = Ref<VirtualCamera>(*camera);
      for (int i = 0; i < 3; ++i) {
        GameObject& model = world.Create("Vehicle" + std::to_string(i));
        db->allVehicles.push_back({"Vehicle " + std::to_string(i), 1000 * i, Ref<GameObject>(model)});
      }
    });
  }

  // The index of the one vehicle shown, or -1 when not exactly one is.
  int Shown() const {
    int shown = -1;
    for (int i = 0; i < db->count(); ++i) {
      if (!db->allVehicles[i].VehicleObject->activeSelf()) continue;
      if (shown >= 0) return -1;
      shown = i;
    }
    return shown;
  }

  TestWorld world;
  VehicleDatabase* db = nullptr;
  VirtualCamera* camera = nullptr;
};

TEST_F(VehicleDatabaseTest, FlippingWrapsAtBothEnds) {
  struct Case {
    int from;
    bool next;
    int expected;
  } cases[] = {{0, true, 1}, {2, true, 0}, {0, false, 2}, {1, false, 0}};
  // Each case first goes to its own start, so none depends on the one before. Next from 2 wraps to
  // 0, and previous from 0 wraps to 2.
  for (const Case& c : cases) {
    db->GoToVehicle(c.from);
    if (c.next) {
      db->NextVehicle();
    } else {
      db->PreviousVehicle();
    }
    EXPECT_EQ(db->counter, c.expected) << "from " << c.from << (c.next ? " next" : " previous");
    EXPECT_EQ(Shown(), c.expected);
    EXPECT_EQ(camera->lookAt.get(), &db->allVehicles[c.expected].VehicleObject->transform());
    EXPECT_EQ(camera->follow.get(), &db->allVehicles[c.expected].VehicleObject->transform());
  }
}

TEST_F(VehicleDatabaseTest, ANumberOutsideTheCatalogueChangesNothing) {
  db->GoToVehicle(1);
  // With three vehicles the valid numbers are 0 to 2, so 3 is the first one past the end. The move
  // is refused and vehicle 1 stays shown.
  for (int bad : {-1, 3, 100}) {
    db->GoToVehicle(bad);
    EXPECT_EQ(db->counter, 1);
    EXPECT_EQ(Shown(), 1);
  }
  EXPECT_TRUE(world.LogContains("no vehicle 3 among 3"));
}

// With no vehicles there is no number to wrap to, so counter stays 0 and Current() gives null,
// which a caller has to check for.
TEST_F(VehicleDatabaseTest, AnEmptyCatalogueIgnoresFlipping) {
  db->allVehicles.clear();
  db->NextVehicle();
  db->PreviousVehicle();
  EXPECT_EQ(db->counter, 0);
  EXPECT_EQ(db->Current(), nullptr);
  EXPECT_TRUE(world.LogContains("the catalogue is empty"));
}

}  // namespace
}  // namespace kerbside
