#pragma once
// Section: the root of a section template. Its difficulty is what the level
// generator matches; Setup builds its ground when the core controller copies the
// template into the scene.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {
class Object;
}

class CoreDef;
class GroundGenerator;

class Section final : public engine::Component {
public:
    ENGINE_COMPONENT(Section)

    int difficulty = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("difficulty", &Section::difficulty);
    }

    /// The section's ground, found by Setup.
    GroundGenerator* Ground() const { return ground_.Get(); }

    /// Ground = the first active GroundGenerator on the section's object or below it;
    /// then it generates (mirrored roles with mirrorZ). `def` is not used.
    void Setup(const CoreDef* def, bool mirrorZ);
    /// Setup with a gate in place of the finish (GroundGenerator::Generate).
    void Setup(const CoreDef* def, bool mirrorZ, const engine::Object* gateTemplate);

private:
    engine::Ref<GroundGenerator> ground_;
};
