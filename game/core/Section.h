#pragma once
// Section: the root of a section template. Its difficulty is what the level
// generator matches; Setup builds its ground when the core controller copies the
// template into the scene.
//
// Test() and TestSection() ask the running game to play one section on its own
// (the authoring action, and the command line's --section): the level of the next
// restart is that section alone (between CoreDef.initialSection and finalSection when
// those are set), with the given mirror flags. They reach the application
// controller, so they are defined with it, in game/app/SectionTestAction.cpp.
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

    /// Plays this section alone, not mirrored: TestSection(this, false, false).
    void Test();
    /// Asks the running game to play `b` alone: the scene's AppController gets its
    /// core's debugForcedLevel = {b} and the mirror flags, and restarts the current
    /// level at its next frame (needRestart). Without a running game (no application,
    /// or no AppController with a core in its scene) nothing changes.
    static void TestSection(Section* b, bool mirrorx, bool mirrorz);

private:
    engine::Ref<GroundGenerator> ground_;
};
