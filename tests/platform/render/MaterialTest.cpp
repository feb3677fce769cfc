// Materials: named colours, shared materials against per-renderer copies, and the
// registry that components load materials from by name.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// These tests cover who sees a colour change when renderers share a material and when one holds
// its own copy. The fixture gives each test a fresh world and one "CarPaint" material. Renderers
// are given it as shared, and calling material() or materials() on a renderer swaps in copies
// belonging to that renderer. Edits then reach whoever holds the edited object, and mainColor()
// shows the result.
class MaterialTest : public ::testing::Test {
 protected:
  // Every call creates a new object, so two calls give two independent renderers.
  MeshRenderer& Renderer(const char* name) { return world.Create(name).AddComponent<MeshRenderer>(); }

  TestWorld world;
  std::shared_ptr<Material> paint = std::make_shared<Material>("CarPaint");
};

TEST_F(MaterialTest, TheMainColourIsTheColorProperty) {
  EXPECT_EQ(paint->color(), Color::White());
  paint->SetColor("_Color", Color::Red());
  EXPECT_EQ(paint->color(), Color::Red());
  paint->SetColor(Color::Blue());
  EXPECT_EQ(paint->GetColor("_Color"), Color::Blue());
  // An unset colour reads as clear instead of failing, so HasColor is the way to tell it from one
  // deliberately set to clear.
  EXPECT_EQ(paint->GetColor("_EmissionColor"), Color::Clear());
  EXPECT_FALSE(paint->HasColor("_EmissionColor"));
  paint->SetFloat("_Glossiness", 0.8f);
  EXPECT_FLOAT_EQ(paint->GetFloat("_Glossiness"), 0.8f);
}

TEST_F(MaterialTest, AnEditToASharedMaterialShowsOnEveryRendererUsingIt) {
  MeshRenderer& body = Renderer("Body");
  MeshRenderer& door = Renderer("Door");
  body.SetSharedMaterial(paint);
  door.SetSharedMaterial(paint);
  paint->SetColor(Color::Green());
  EXPECT_EQ(body.mainColor(), Color::Green());
  EXPECT_EQ(door.mainColor(), Color::Green());
}

TEST_F(MaterialTest, ARenderersOwnCopyIsMadeOnceAndChangesThatRendererOnly) {
  MeshRenderer& body = Renderer("Body");
  MeshRenderer& door = Renderer("Door");
  body.SetSharedMaterial(paint);
  door.SetSharedMaterial(paint);
  // Asking for material() is what makes the copy and puts it in the slot, so merely reading
  // through it separates this renderer from the shared paint.
  auto copy = body.material();
  EXPECT_NE(copy, paint);
  EXPECT_EQ(copy->name, "CarPaint (Instance)");
  EXPECT_EQ(body.material(), copy);  // the same copy from now on
  copy->SetColor(Color::Red());
  EXPECT_EQ(body.mainColor(), Color::Red());
  // The door still points at the original, which the edit to the copy left white.
  EXPECT_EQ(door.mainColor(), Color::White());
  EXPECT_EQ(paint->color(), Color::White());
  // Putting a shared material back gives a fresh copy on the next request.
  body.SetSharedMaterial(paint);
  EXPECT_FALSE(body.OwnsMaterial(0));
  EXPECT_NE(body.material(), copy);
}

TEST_F(MaterialTest, ACopyPutIntoSlotsOfSeveralRenderersIsSharedBetweenThem) {
  // A vehicle painting its own copy of the body paint on each body part.
  MeshRenderer& hood = Renderer("Hood");
  MeshRenderer& roof = Renderer("Roof");
  auto glass = std::make_shared<Material>("Glass");
  hood.SetSharedMaterials({glass, paint});
  roof.SetSharedMaterials({paint});
  auto vehiclePaint = paint->Instantiate();
  // This is a local list, so replacing an entry changes nothing on the hood until the list is
  // handed back. Slot 0 keeps the glass and slot 1 takes the vehicle's paint.
  auto slots = hood.sharedMaterials();
  slots[1] = vehiclePaint;
  hood.SetSharedMaterials(slots);
  roof.SetSharedMaterial(vehiclePaint);
  vehiclePaint->SetColor(Color::Yellow());
  // SetSharedMaterials and SetSharedMaterial store the very object given, without copying it, so
  // one edit shows on both parts.
  EXPECT_EQ(hood.sharedMaterials()[1]->color(), Color::Yellow());
  EXPECT_EQ(roof.mainColor(), Color::Yellow());
  EXPECT_EQ(hood.sharedMaterials()[0], glass);
  // materials() copies every slot for this renderer; handing them back keeps them its own.
  auto own = hood.materials();
  EXPECT_TRUE(hood.OwnsMaterial(0) && hood.OwnsMaterial(1));
  hood.SetMaterials(own);
  // If SetMaterials dropped the ownership, this second call would copy again and the pointers
  // would differ.
  EXPECT_EQ(hood.materials(), own);
}

TEST_F(MaterialTest, MaterialsAreLoadedByNameFromTheEnginesRegistry) {
  auto transparent = std::make_shared<Material>("Transparent", "Transparent");
  Resources::RegisterAsset<Material>("Transparent", transparent);
  EXPECT_EQ(Material::Load("Transparent"), transparent);
  EXPECT_EQ(Resources::LoadAsset<Material>("Transparent"), transparent);
  // An unknown name gives null and a log line, so callers must check before using the result.
  EXPECT_EQ(Material::Load("Chrome"), nullptr);
  EXPECT_TRUE(world.LogContains("no material at 'Chrome'"));
}

TEST_F(MaterialTest, ARendererWithoutMaterialsDrawsWhite) {
  MeshRenderer& bare = Renderer("Bare");
  // With no slot to copy from, material() returns null and doesn't invent a material, while
  // mainColor() falls back to white.
  EXPECT_EQ(bare.material(), nullptr);
  EXPECT_EQ(bare.mainColor(), Color::White());
  EXPECT_TRUE(bare.materials().empty());
}

}  // namespace
}  // namespace kerbside
