#pragma once
// Registers the game's scenes and prefabs with an engine: the only place that knows the
// concrete scenes, levels and templates.

namespace kerbside {

class Engine;

void RegisterGameContent(Engine& engine);

}  // namespace kerbside
