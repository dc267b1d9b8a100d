#pragma once
// Varn::Toolkit::SFXPool — the parked default sound objects, for reuse.
//
// A default sound object (made by SFX::Play for a record without a template) is not
// destroyed when its sound ends or when it is disabled: it is parked, inactive,
// under a hidden root object of its scene ("SFXPool"), and the next default sound of
// that scene takes it back. Taking it resets what a fresh one would have (a 2D source
// that plays on enable with the default volume, pitch and group, no loop, an enabled
// SFXInstance that ends with its sound), moves it under the new parent at the origin
// and activates it; SFX::Play then gives it the clip, the group and the name.
//
// A default sound object whose parent (or an ancestor of it) is destroyed while it
// plays is parked then, not destroyed with it: its sound ends there as it would have
// on disable.
//
// Only weak references are kept: a parked object destroyed with its scene (or by
// hand) is dropped the next time the list is searched. The list and the containers
// grow to the most sounds parked at once and then allocate nothing.
//
// A parked object keeps its identity: a reference to a sound that ended still reads
// as that object, which may be playing another sound once reused.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Node;
class Object;
class Scene;
}  // namespace engine

namespace Varn::Toolkit {

class SFXInstance;

class SFXPool {
public:
    /// A parked default sound object of `parent`'s scene (the active scene without a
    /// parent), reset and active under `parent`; nullptr when none is parked there.
    /// One whose source last had the clip at `clipPath` is taken first.
    static SFXInstance* Take(engine::Node* parent, std::string_view clipPath);
    /// A new default sound object under `parent` that parks itself when it ends.
    static SFXInstance* Create(engine::Node* parent);
    /// Parks `instance` (inactive, under its scene's container) for the next Take.
    /// A default sound object being destroyed is left alone.
    static void Park(SFXInstance* instance);
    /// Default sound objects parked in `scene`.
    static size_t ParkedCount(const engine::Scene* scene);

private:
    /// Parks a default sound object whose ancestor is being destroyed.
    static void ParkSpared(engine::Object& obj);
    static engine::Object* ContainerOf(engine::Scene* scene);

    static std::vector<engine::Ref<SFXInstance>> parked_;
    static std::vector<engine::Ref<engine::Object>> containers_;
};

}  // namespace Varn::Toolkit
