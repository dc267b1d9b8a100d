#pragma once
// AIManager: the scene's registry of living enemies. Every enemy registers in
// AI::Setup and unregisters when its object is destroyed or handed back to its
// pool. It drives no enemy: each enemy updates itself every frame, and the
// manager's own per-frame work (ForceUpdate while CanUpdate) touches none.
// AiLayer is the bit of the collision layer named "Enemy" (0 without one), for
// physics queries that address enemies.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/pooling/UniqueInstance.h"

class AI;

class AIManager : public Varn::Toolkit::UniqueInstance<AIManager> {
public:
    ENGINE_COMPONENT(AIManager)

    /// Registered enemies in registration order (duplicates kept).
    std::vector<engine::Ref<AI>> allAis;
    /// Gate of the manager's per-frame work; nothing sets it true.
    bool CanUpdate = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("allAis", &AIManager::allAis, engine::NotSaved);
        f.Field("CanUpdate", &AIManager::CanUpdate, engine::NotSaved);
    }

    /// Layer mask of the "Enemy" layer (0 when there is none).
    int AiLayer() const { return aiLayer_; }

    /// Appends `ai` (no duplicate check).
    void Register(AI* ai);
    /// Removes the first occurrence of `ai` (nothing when absent).
    void UnRegister(AI* ai);
    /// Empties allAis; CanUpdate = false.
    void Clear();
    /// Walks allAis and leaves every enemy alone.
    void ForceUpdate();
    /// Walks allAis and leaves every enemy alone.
    void StopAllAis();

    void Update() override;

protected:
    void InitInstance() override;

private:
    int aiLayer_ = 0;
};
