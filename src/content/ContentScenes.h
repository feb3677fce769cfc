#pragma once
// The builders of the game's scenes, one per build index.

namespace kerbside {

class Scene;

void BuildBootScene(Scene& scene);         // 0
void BuildMainMenuScene(Scene& scene);     // 1
void BuildLevelScene(Scene& scene);        // 2
void BuildEnvironmentScene(Scene& scene);  // 3

}  // namespace kerbside
