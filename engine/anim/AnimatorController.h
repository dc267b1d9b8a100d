#pragma once
// AnimatorController: the shared, read-only state graph an Animator plays, authored
// as a definition asset ("$type": "AnimatorController"); see engine/anim/README.md
// for the content format.
//
//   parameters   name, type (FLOAT, INT, BOOL, TRIGGER) and default value
//   clips        named AnimationClips
//   states       name, clip, speed, an optional FLOAT speedParameter multiplying the
//                speed, loop
//   transitions  from a state ("" or omitted: from any state) to a state, when all
//                conditions hold and, with hasExitTime, once the source state's
//                normalised time reaches exitTime; duration is the cross-fade in
//                seconds (0: a cut)
//   defaultState the state entered on enable ("" or omitted: the first state)
//
// Names are resolved once after reading (Resolve); an unknown name rejects the asset.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

enum class AnimatorControllerParameterType { FLOAT, INT, BOOL, TRIGGER };
enum class AnimatorConditionMode { IF, IF_NOT, GREATER, LESS, EQUALS, NOT_EQUAL };

template <>
struct EnumNames<AnimatorControllerParameterType> {
    static constexpr std::pair<AnimatorControllerParameterType, const char*> values[] = {
        {AnimatorControllerParameterType::FLOAT, "FLOAT"},
        {AnimatorControllerParameterType::INT, "INT"},
        {AnimatorControllerParameterType::BOOL, "BOOL"},
        {AnimatorControllerParameterType::TRIGGER, "TRIGGER"}};
};
template <>
struct EnumNames<AnimatorConditionMode> {
    static constexpr std::pair<AnimatorConditionMode, const char*> values[] = {
        {AnimatorConditionMode::IF, "IF"},           {AnimatorConditionMode::IF_NOT, "IF_NOT"},
        {AnimatorConditionMode::GREATER, "GREATER"}, {AnimatorConditionMode::LESS, "LESS"},
        {AnimatorConditionMode::EQUALS, "EQUALS"},   {AnimatorConditionMode::NOT_EQUAL, "NOT_EQUAL"}};
};

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::FLOAT;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("name", &AnimatorControllerParameter::name);
        f.Field("type", &AnimatorControllerParameter::type);
        f.Field("defaultFloat", &AnimatorControllerParameter::defaultFloat);
        f.Field("defaultInt", &AnimatorControllerParameter::defaultInt);
        f.Field("defaultBool", &AnimatorControllerParameter::defaultBool);
    }
};

/// IF: a trigger is set / a bool is true (a number is not 0); IF_NOT the opposite;
/// GREATER, LESS, EQUALS, NOT_EQUAL compare the value with `threshold`.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::IF;
    float threshold = 0;
    int parameterIndex = -1;  // resolved

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("parameter", &AnimatorCondition::parameter);
        f.Field("mode", &AnimatorCondition::mode);
        f.Field("threshold", &AnimatorCondition::threshold);
        f.Field("parameterIndex", &AnimatorCondition::parameterIndex, NotAuthored);
    }
};

struct AnimatorStateTransition {
    std::string from;  // "": any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    float duration = 0;  // seconds of cross-fade
    /// From any state: may also restart the state it leads to.
    bool canTransitionToSelf = false;
    int fromIndex = -1;  // resolved; -1 for any state
    int toIndex = -1;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("from", &AnimatorStateTransition::from);
        f.Field("to", &AnimatorStateTransition::to);
        f.Field("conditions", &AnimatorStateTransition::conditions);
        f.Field("hasExitTime", &AnimatorStateTransition::hasExitTime);
        f.Field("exitTime", &AnimatorStateTransition::exitTime);
        f.Field("duration", &AnimatorStateTransition::duration);
        f.Field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
        f.Field("fromIndex", &AnimatorStateTransition::fromIndex, NotAuthored);
        f.Field("toIndex", &AnimatorStateTransition::toIndex, NotAuthored);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  // "": a state that animates nothing
    float speed = 1;
    std::string speedParameter;  // "": none
    bool loop = false;
    int clipIndex = -1;  // resolved
    int speedParameterIndex = -1;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("name", &AnimatorState::name);
        f.Field("clip", &AnimatorState::clip);
        f.Field("speed", &AnimatorState::speed);
        f.Field("speedParameter", &AnimatorState::speedParameter);
        f.Field("loop", &AnimatorState::loop);
        f.Field("clipIndex", &AnimatorState::clipIndex, NotAuthored);
        f.Field("speedParameterIndex", &AnimatorState::speedParameterIndex, NotAuthored);
    }
};

class AnimatorController {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;
    std::string defaultState;
    int defaultStateIndex = -1;  // resolved

    /// Resolves every name to its index; throws std::runtime_error naming the first
    /// unknown or duplicate name. Call it after building a controller in code.
    void Resolve();
    void OnAfterDeserialize() { Resolve(); }

    int FindState(std::string_view name) const;
    int FindClip(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("parameters", &AnimatorController::parameters);
        f.Field("clips", &AnimatorController::clips);
        f.Field("states", &AnimatorController::states);
        f.Field("transitions", &AnimatorController::transitions);
        f.Field("defaultState", &AnimatorController::defaultState);
        f.Field("defaultStateIndex", &AnimatorController::defaultStateIndex, NotAuthored);
    }
};

}  // namespace engine
