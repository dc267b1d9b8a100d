#pragma once
// Varn::Toolkit::GenericTemplateSpawner<T> — keeps exactly one instance of a
// template under its own node, taken from the template's pool when it has one.
//
// On creation it spawns. When its own object is given back to a pool it gives back
// what it spawned (and anything else left under it); when its object is taken from
// a pool again it spawns afresh. Spawn always cleans first, so the spawner never
// holds two instances. With no template it does nothing and leaves its children alone.
//
// An instance moved elsewhere by someone else is left where it is (and stays
// referenced); only what is under the spawner is given back.
//
// `template_` is read and written as "template". RecursiveSpawn is defined in
// TemplateSpawner.h (it searches for TemplateSpawner), which this header includes.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/pooling/PooledObjectListener.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Varn::Toolkit {

template <class T>
class GenericTemplateSpawner : public engine::Component, public PooledObjectListener {
public:
    /// The template to keep one instance of; none: the spawner does nothing.
    engine::Ref<T> template_;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("template", &GenericTemplateSpawner::template_);
        f.Field("instance", &GenericTemplateSpawner::instance, engine::NotAuthored);
    }

    void Awake() override { Spawn(); }

    /// Gives back the current instance and spawns a new one, placed at the spawner's
    /// origin with no rotation and unit scale, and active.
    void Spawn();
    /// RecursiveSpawn of the spawner's own object.
    void RecursiveSpawn();
    /// Makes every TemplateSpawner in `root`'s hierarchy (inactive objects left out)
    /// spawn, `root`'s own first.
    static void RecursiveSpawn(engine::Object* root);

    void OnRelease() override { Clean(); }
    void OnReset() override { Spawn(); }

    /// The instance currently spawned, or nullptr.
    T* CurrentInstance() const { return instance.Get(); }

protected:
    /// Gives back the instance (when it is still under the spawner) and every other
    /// child of the spawner: to its pool, or destroyed.
    void Clean();
    /// Called at the end of each Spawn.
    virtual void OnSpawned() {}

    engine::Ref<T> instance;
};

template <class T>
void GenericTemplateSpawner<T>::Spawn()
{
    if (!template_) return;
    Clean();
    instance = Pooling::PoolsManager::InstantiateTemplate<T>(template_.Get(), &GetNode(), glm::vec3(0.0f),
                                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    if (T* spawned = instance.Get()) {
        engine::Node& node = spawned->GetNode();
        node.SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        node.SetLocalScale(glm::vec3(1.0f));
        spawned->GetObject().SetActive(true);
    }
    OnSpawned();
}

template <class T>
void GenericTemplateSpawner<T>::Clean()
{
    engine::Node& own = GetNode();
    if (T* current = instance.Get(); current && current->GetNode().Parent() == &own) {
        Pooling::PoolsManager::ReleaseObject(&current->GetObject());
        instance = nullptr;
    }
    // Releasing re-parents or destroys children: walk a snapshot of weak references.
    std::vector<engine::Ref<engine::Node>> children(own.Children().begin(), own.Children().end());
    for (const engine::Ref<engine::Node>& child : children)
        if (child && child->Parent() == &own) Pooling::PoolsManager::ReleaseObject(&child->GetObject());
}

template <class T>
void GenericTemplateSpawner<T>::RecursiveSpawn()
{
    RecursiveSpawn(&GetObject());
}

}  // namespace Varn::Toolkit

#include "toolkit/pooling/TemplateSpawner.h"
