#pragma once
// Varn::Toolkit::TemplateSpawner — the spawner of any template (a scene node). It
// adds nothing to GenericTemplateSpawner; derived spawners (the ambiance spawner)
// build on it, and RecursiveSpawn looks for it.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "toolkit/pooling/GenericTemplateSpawner.h"

namespace Varn::Toolkit {

class TemplateSpawner : public GenericTemplateSpawner<engine::Node> {
public:
    ENGINE_COMPONENT(TemplateSpawner)
};

// Nested spawners are reached once per enclosing spawner; each Spawn cleans first,
// so every spawner still ends with one instance.
template <class T>
void GenericTemplateSpawner<T>::RecursiveSpawn(engine::Object* root)
{
    if (!engine::IsAlive(root)) return;
    if (TemplateSpawner* own = root->GetComponent<TemplateSpawner>()) own->Spawn();
    if (!engine::IsAlive(root)) return;
    std::vector<TemplateSpawner*> found;
    root->GetComponentsInChildren(found);
    std::vector<engine::Ref<TemplateSpawner>> below(found.begin(), found.end());
    for (const engine::Ref<TemplateSpawner>& spawner : below)
        if (spawner && &spawner->GetObject() != root) RecursiveSpawn(&spawner->GetObject());
}

}  // namespace Varn::Toolkit
