#pragma once
// The stored look of one vehicle: its palettes, rim sets, spoilers and number plates, and
// the materials they paint. When it first runs it loads the player's garage choices for its
// vehicle index and, 0.1 s later, applies them, so the vehicle looks the same in the
// showroom, in a level and in the endless drive. The garage previews through the single
// appliers; ResetAllChanges brings back the stored look.
//
// Indices that do not fit their list (from the store or a button) change nothing and are
// logged. A front or rear suspension the player never chose is not applied, so the vehicle
// keeps its template's travel. The wheel and tuning appliers act on this vehicle's own controller, so a vehicle
// without one (the showroom's) is left alone.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace kerbside {

class Material;
class Renderer;
class TextMesh;
class VehicleController;

class VehiclesSpecification : public Behaviour {
 public:
  static constexpr float kInstancedWindowAlpha = 0.1f;
  static constexpr float kSharedWindowAlpha = 0.3f;

  void Start() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // Reads the stored selections of `indexOfVeh` into the index fields; the plate text goes
  // to the plate meshes at once.
  void GetSavedValues();
  // Applies the loaded selections.
  void FixAllMods();
  // Reloads from the store and applies.
  void ResetAllChanges();
  void SetModificationsOfTheVehicle(int paint, int windowPaint, int rimPaint, int caliperPaint, int rims, int plate,
                                    int spoiler, int camber, int suspension, int frontCamber, int rearCamber,
                                    float frontSuspension, float rearSuspension, float wheelOffset, float accel,
                                    float speed, float handling, float brake);

  // --- the single appliers ---
  void SetPaint(int n);
  void setWindowColor(int n);
  void setRimColor(int n);
  void setCaliperColor(int n);
  void SetRims(int n);
  void SetSpoiler(int n);
  void SetNumberPlate(int n);
  void SetTextToNoPlate(const std::string& val);
  // --- wheel and tuning ---
  void SetCamber(int n);
  void SetSuspension(int n);
  void SetFrontCamber(int n);
  void SetRearCamber(int n);
  void SetFrontSuspension(float x);
  void SetRearSuspension(float x);
  void SetWheelOffset(float x);
  void SetAcceleration(float x);
  void SetTopSpeed(float x);
  void SetBrakes(float x);
  void setHandling(float x);
  void setFuelCapacity(float x);

  // Colour `i` of the palette "BodyPaint", "WindowPaint", "RimsPaint" or "caliperPaint" (any
  // other name: the body palette). White, logged, for an index outside the palette.
  Color GetColorOf(const std::string& name, int i) const;

  // The body, window, rim and caliper material this vehicle paints now.
  std::shared_ptr<Material> BodyMaterial() const;
  std::shared_ptr<Material> WindowMaterial() const;
  std::shared_ptr<Material> RimMaterial() const;
  std::shared_ptr<Material> CaliperMaterial() const;

  // --- set in the scene ---
  int indexOfVeh = 0;
  std::vector<Color> colorsOfPaints;
  std::vector<Color> colorsOfWindowPaint;
  std::vector<Color> colorsOfRimPaints;
  std::vector<Color> colorsOfCalipersPaints;
  std::shared_ptr<Material> carMat;
  std::shared_ptr<Material> windowMat;
  std::shared_ptr<Material> rimMat;
  std::shared_ptr<Material> caliperMat;
  bool useInstantiatedMaterials = false;
  std::vector<Ref<Renderer>> carBodyPaintMeshElement;
  std::vector<Ref<Renderer>> windowPaintMeshElement;
  std::vector<Ref<Renderer>> rimsPaintMeshElement;
  std::vector<Ref<Renderer>> caliPaintMeshElement;
  std::vector<int> carBodyPaintMeshIndex;
  std::vector<int> windowPaintMeshIndex;
  std::vector<int> rimsPaintMeshIndex;
  std::vector<int> caliperPaintMeshIndex;
  std::vector<Ref<GameObject>> rimsFL;
  std::vector<Ref<GameObject>> rimsFR;
  std::vector<Ref<GameObject>> rimsRL;
  std::vector<Ref<GameObject>> rimsRR;
  std::vector<Ref<GameObject>> spoilers;
  std::vector<Ref<Renderer>> NoPlateMeshes;
  std::vector<std::shared_ptr<Material>> NoPlatesList;
  std::vector<Ref<TextMesh>> NoPlateTextMesh;

  // --- the copies, made when it first runs with useInstantiatedMaterials ---
  std::shared_ptr<Material> carPaintInstancedMat;
  std::shared_ptr<Material> windowsInstancedMat;
  std::shared_ptr<Material> rimsInstancedMat;
  std::shared_ptr<Material> caliperInstancedMat;

  // --- the loaded selections ---
  int paintsIndex = 0;
  int windowPaintIndex = 0;
  int rimPaintIndex = 0;
  int caliperPaintIndex = 0;
  int rimsIndex = 0;
  int spoilerIndex = 0;
  int noPlateListIndex = 0;
  int camberIndex = 0;
  int suspensionIndex = 0;
  int frontCamberIndex = 0;
  int rearCamberIndex = 0;
  float frontSuspensionIndex = 0.0f;
  float rearSuspensionIndex = 0.0f;
  float wheelOffsetIndex = 0.0f;
  float accelValue = 0.0f;
  float speedValue = 0.0f;
  float handlingValue = 0.0f;
  float brakeValue = 0.0f;
  float fuelCapacityValue = 0.0f;

 private:
  // Puts `copy` into the listed slots of the listed renderers.
  void PlaceCopy(const std::shared_ptr<Material>& copy, const std::vector<Ref<Renderer>>& renderers,
                 const std::vector<int>& slots, const char* what);
  // Paints `palette[n]` as the main colour of `material`; false, logged, when it cannot.
  bool Paint(const std::vector<Color>& palette, int n, const std::shared_ptr<Material>& material, const char* what);
  // This vehicle's own controller, or nullptr (the showroom's vehicles have none).
  VehicleController* OwnVehicle() const;

  // Whether the player ever chose a front or rear suspension for this vehicle.
  bool frontSuspensionStored_ = false;
  bool rearSuspensionStored_ = false;
};

}  // namespace kerbside
