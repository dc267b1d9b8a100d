#pragma once
// An animator controller made in code for tests: the named parameters and one state,
// as content would author it.
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/reflect/AssetRef.h"

namespace tftest {

struct AnimatorParam {
    const char* name;
    engine::AnimatorControllerParameterType type;
};

inline engine::AssetRef<engine::AnimatorController> MakeAnimatorController(std::initializer_list<AnimatorParam> params,
                                                                           std::string path,
                                                                           const char* stateName = "Idle")
{
    auto c = std::make_shared<engine::AnimatorController>();
    for (const AnimatorParam& a : params) {
        engine::AnimatorControllerParameter p;
        p.name = a.name;
        p.type = a.type;
        c->parameters.push_back(p);
    }
    engine::AnimatorState state;
    state.name = stateName;
    c->states.push_back(state);
    c->Resolve();
    return {c, std::move(path)};
}

}  // namespace tftest
