#pragma once
// Animator: plays an AnimatorController on the nodes under its object.
//
// Parameters are addressed by name or by the name's hash (StringToHash). Setting or
// reading a parameter the controller does not have logs "Parameter '<name>' does
// not exist." once per name and does nothing (reads answer 0 / false). A set with
// the other type of an existing parameter converts the value (SetFloat on an INT
// parameter stores the rounded value; SetBool on a TRIGGER sets or resets it).
//
// Each Update (DeltaTime, or UnscaledDeltaTime with `unscaledTime`, times `speed`):
//   1. the current state (and the next one during a cross-fade) advance; each
//      passed event calls OnAnimationEvent on the object's AnimationEventReceivers;
//   2. a finished cross-fade makes the next state current;
//   3. outside a cross-fade, the first transition that may fire does: transitions
//      from any state first, then those from the current state, in authored order.
//      It consumes the triggers its conditions use;
//   4. the pose is written to the bound nodes (cross-fades blend the two states).
// A transition with an exit time below 1 from a looping state fires when that point
// of a loop is passed; otherwise once the normalised time is at or past it.
//
// Binding: on first use, and after the controller changes or Rebind, every track's
// path is looked up once, with the component a UI property needs (CanvasGroup or
// Graphic for ALPHA, Graphic for COLOR, RectTransform for ANCHORED_POSITION), and
// the property's rest value (its value then) is kept; properties no track of a
// playing state animates are left alone. OnEnable puts every bound property back
// at its rest value, enters the default state and sets every parameter to its
// default: a menu hidden by its own animation (or a counter switched off halfway
// through a bump) starts from its rest pose when it is shown again. Nothing is
// allocated while it plays.
//
// Clock: `unscaledTime` plays on the real clock, so a menu shown at time scale 0
// (pause, game over) still animates; otherwise the animator stops with the game.
//
// Costs: setting a parameter to the value it has changes nothing, and transitions
// are tried again only after a parameter or the state changed, or while the
// state has one waiting for an exit time (otherwise their answer is the one of
// the last try). With `cullWhenHidden` (characters), while none of the
// MeshRenderers under the object (those there when it binds) is in the camera's
// view, the pose is not written each frame: time, events and transitions go on
// (and the pose is written at a cut or the end of a cross-fade, as always), and the
// pose of the moment is written when one of those renderers may come into view,
// before it is drawn (MeshRenderer::NotifyWhenVisible). What a seen character
// shows is therefore the same; what no one sees is left behind, also when
// nothing is drawn at all (logic only, no camera). Only for nodes that nothing
// but the drawing reads: the game's logic never waits on such a pose.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class Animator : public Component, public VisibilityListener {
public:
    ENGINE_COMPONENT(Animator)

    AssetRef<AnimatorController> controller;
    bool unscaledTime = false;
    float speed = 1;
    /// The pose is kept back while no renderer under the object is in view (see
    /// above); read when the controller binds.
    bool cullWhenHidden = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("controller", &Animator::controller);
        f.Field("unscaledTime", &Animator::unscaledTime);
        f.Field("speed", &Animator::speed);
        f.Field("cullWhenHidden", &Animator::cullWhenHidden);
    }

    /// The id of a parameter or state name (32-bit FNV-1a).
    static int StringToHash(std::string_view name);

    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id) { SetTrigger(id, {}); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
    void ResetTrigger(int id) { ResetTrigger(id, {}); }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) { return GetFloat(StringToHash(name), name); }
    float GetFloat(int id) { return GetFloat(id, {}); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) { return GetBool(StringToHash(name), name); }
    bool GetBool(int id) { return GetBool(id, {}); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    int GetInteger(std::string_view name) { return GetInteger(StringToHash(name), name); }
    int GetInteger(int id) { return GetInteger(id, {}); }
    bool HasParameter(std::string_view name) { return HasParameter(StringToHash(name)); }
    bool HasParameter(int id);
    /// Trigger state (true while set and not yet consumed).
    bool IsTriggerSet(std::string_view name) { return GetBool(name); }

    /// Jumps to a state at a normalised time, ending any cross-fade. An unknown state
    /// logs "State '<name>' does not exist." and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0);
    /// Looks every track's node up again (rest values taken from the nodes now),
    /// then enters the default state with default parameters.
    void Rebind();
    /// Plays `seconds` of animation now (what Update does with the frame's delta).
    void Advance(float seconds);

    /// The state playing ("" without a controller); during a cross-fade, its source.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    /// The state a cross-fade leads to ("" outside one).
    const std::string& NextStateName() const;
    /// Seconds played in the current state over its clip length (grows past 1; a
    /// looping state's loop count is its integer part).
    float NormalizedTime() const;
    bool IsInTransition() const { return inTransition_; }
    /// The pose of the moment is not yet on the nodes (kept back while hidden).
    bool IsPosePending() const { return posePending_; }

    /// A renderer under the object may come into view: the pose is written now.
    void OnBecameVisible(MeshRenderer& renderer) override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Param {
        int hash = 0;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::FLOAT;
        float f = 0;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct Binding {
        Ref<Node> node;
        Ref<Component> target;  // the UI component of ALPHA, COLOR, ANCHORED_POSITION
        bool targetIsGroup = false;
        AnimationProperty property = AnimationProperty::POSITION;
        glm::vec3 rest{0.0f};
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        bool hasFrom = false;
        bool hasTo = false;
    };
    struct Playback {
        int state = -1;
        float time = 0;  // seconds in the state
        float previousTime = 0;
        bool fresh = true;  // not advanced since it was entered
    };

    void SetTrigger(int id, std::string_view name);
    void ResetTrigger(int id, std::string_view name);
    void SetFloat(int id, float value, std::string_view name);
    float GetFloat(int id, std::string_view name);
    void SetBool(int id, bool value, std::string_view name);
    bool GetBool(int id, std::string_view name);
    void SetInteger(int id, int value, std::string_view name);
    int GetInteger(int id, std::string_view name);
    Param* Find(int id, std::string_view name);

    bool EnsureBound();
    void Bind();
    void ResetToDefault();
    void Enter(Playback& p, int state, float normalizedTime);
    float ClipLength(int state) const;
    float StateSpeed(int state) const;
    /// Fires the events passed by `p` this step; false when playback changed or the
    /// animator was switched off by a receiver.
    bool FireEvents(const Playback& p);
    bool ExitTimeReached(const Playback& p, float exitTime) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    bool TryTransitions();
    void StartTransition(const AnimatorStateTransition& t);
    void Sample(const Playback& p, bool intoNext);
    void ApplyPose();
    /// With cullWhenHidden: every live renderer under the object was out of view
    /// in the last frame drawn (false without any).
    bool Hidden() const;
    /// Leaves the pose pending and asks the renderers to say when one shows;
    /// false (nothing done) when another animator waits on one of them.
    bool DeferPose();
    void ClearPending();
    /// Finds what `property` of `node` is written to, with its value now; false when
    /// the object lacks the component the property needs.
    static bool BindTarget(Node& node, Binding& b);
    static void Write(Binding& b, const glm::vec3& from, const glm::vec3& to, float w);

    const AnimatorController* bound_ = nullptr;
    std::vector<Param> params_;
    std::vector<Binding> bindings_;
    std::vector<int> trackBinding_;    // per clip track (flattened): binding index or -1
    std::vector<int> clipFirstTrack_;  // per clip: its first entry in trackBinding_
    std::vector<float> clipLength_;
    std::vector<int> warned_;  // hashes already reported missing
    Playback current_;
    Playback next_;
    bool inTransition_ = false;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
    unsigned generation_ = 0;  // bumped whenever a state is entered
    // A parameter or the state changed since transitions were last tried.
    bool conditionsDirty_ = true;
    std::vector<char> stateWaitsExitTime_;      // per state: a transition from it (or any) has an exit time
    std::vector<Ref<MeshRenderer>> renderers_;  // cullWhenHidden: the renderers that show the pose
    bool posePending_ = false;
};

}  // namespace engine
