#include "game/characters/AIManager.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "game/characters/AI.h"

ENGINE_REGISTER_COMPONENT(AIManager)

void AIManager::InitInstance()
{
    UniqueInstance<AIManager>::InitInstance();
    const int layer = engine::PhysicsLayers::NameToLayer("Enemy");
    aiLayer_ = layer >= 0 ? static_cast<int>(1u << layer) : 0;
    allAis.reserve(256);  // enemies join in the middle of a level (after a passage) too
}

void AIManager::Register(AI* ai)
{
    allAis.emplace_back(ai);
}

void AIManager::UnRegister(AI* ai)
{
    // Matched by identity: a copy being destroyed no longer reads as alive.
    auto it =
        std::find_if(allAis.begin(), allAis.end(), [ai](const engine::Ref<AI>& r) { return r.Unchecked() == ai; });
    if (it != allAis.end()) allAis.erase(it);
}

void AIManager::Clear()
{
    allAis.clear();
    CanUpdate = false;
}

// Enemies update themselves every frame: neither pass acts on them.
void AIManager::ForceUpdate() {}

void AIManager::StopAllAis() {}

void AIManager::Update()
{
    if (CanUpdate) ForceUpdate();
}
