/*
 * Turns an AnimatorController into motion on a tree of nodes. Bind resolves the controller's
 * parameters, clips and tracks into lists addressed by index, and playback reads those lists
 * together with bound_, so they have to come from the same bind. The parameter setters only store
 * values and mark the transitions for another try. Advance does the work: it moves the times,
 * fires events, ends a finished cross-fade, tries transitions and then writes the pose or leaves
 * it pending. Event receivers run in the middle of a step and may restart playback, which
 * generation_ reveals.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The name getters return references, so their empty answer needs an object that outlives the
// call.
const std::string kEmpty;

glm::quat EulerToQuat(const glm::vec3& degrees)
{
    // Z, then X, then Y, as the Node's Euler angles.
    glm::quat qx = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    // In a quaternion product the rightmost factor turns first, so changing the order of the
    // factors changes the pose.
    return qy * qx * qz;
}

/// What a track of `property` needs on its object, for the warning when it is missing.
const char* MissingTarget(AnimationProperty property)
{
    switch (property) {
        case AnimationProperty::ALPHA:
            return "CanvasGroup or Graphic to animate ALPHA";
        case AnimationProperty::COLOR:
            return "Graphic to animate COLOR";
        // BindTarget refuses only ALPHA, COLOR and ANCHORED_POSITION, so this case is reached for
        // the last of these alone.
        default:
            return "RectTransform to animate ANCHORED_POSITION";
    }
}

}  // namespace

int Animator::StringToHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Plain char may be signed. Without the cast a byte such as 0xE9 would be widened to
        // 0xFFFFFFE9 on some platforms and give another hash there.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---- parameters ---------------------------------------------------------------

Animator::Param* Animator::Find(int id, std::string_view name)
{
    // Binding here lets parameters be used before Awake has run. The pointer returned points into
    // params_ and is good only until the next Bind.
    EnsureBound();
    for (Param& p : params_)
        if (p.hash == id) return &p;
    // Bind does not clear warned_, so an id reported once stays quiet even after the controller
    // changes.
    if (std::find(warned_.begin(), warned_.end(), id) == warned_.end()) {
        warned_.push_back(id);
        // The overloads that take an id pass an empty name, and the message then shows the number.
        if (name.empty())
            Log::WarningAt(&GetObject(), "Parameter '{0}' does not exist.", id);
        else
            Log::WarningAt(&GetObject(), "Parameter '{0}' does not exist.", name);
    }
    return nullptr;
}

bool Animator::HasParameter(int id)
{
    // Asks without going through Find, so a missing parameter is not logged.
    EnsureBound();
    for (const Param& p : params_)
        if (p.hash == id) return true;
    return false;
}

void Animator::SetTrigger(int id, std::string_view name)
{
    // A trigger is stored as a bool. Setting it twice before a transition consumes it therefore
    // counts once.
    SetBool(id, true, name);
}
void Animator::ResetTrigger(int id, std::string_view name)
{
    SetBool(id, false, name);
}

namespace {
// Stores a parameter's three readings; true when that changed one of them.
bool Store(float& f, int& i, bool& b, float nf, int ni, bool nb)
{
    // Reporting no change for equal values is what lets a setter called each frame with the same
    // value leave the transitions untried.
    if (f == nf && i == ni && b == nb) return false;
    f = nf;
    i = ni;
    b = nb;
    return true;
}
}  // namespace

void Animator::SetFloat(int id, float value, std::string_view name)
{
    Param* p = Find(id, name);
    if (!p) return;
    // All three readings are stored whatever the declared type: 2.5 gives f 2.5, i 3 and b true.
    // The getters then choose by type.
    if (Store(p->f, p->i, p->b, value, static_cast<int>(std::lround(value)), value != 0)) conditionsDirty_ = true;
}

float Animator::GetFloat(int id, std::string_view name)
{
    Param* p = Find(id, name);
    if (!p) return 0;
    // The declared type decides which reading counts. After SetFloat(0.4) on an INT parameter, i
    // is 0, so this answers 0 although f holds 0.4.
    switch (p->type) {
        case AnimatorControllerParameterType::FLOAT:
            return p->f;
        case AnimatorControllerParameterType::INT:
            return static_cast<float>(p->i);
        default:
            return p->b ? 1.0f : 0.0f;
    }
}

void Animator::SetBool(int id, bool value, std::string_view name)
{
    Param* p = Find(id, name);
    if (!p) return;
    if (Store(p->f, p->i, p->b, value ? 1.0f : 0.0f, value ? 1 : 0, value)) conditionsDirty_ = true;
}

bool Animator::GetBool(int id, std::string_view name)
{
    Param* p = Find(id, name);
    if (!p) return false;
    switch (p->type) {
        case AnimatorControllerParameterType::FLOAT:
            return p->f != 0;
        case AnimatorControllerParameterType::INT:
            return p->i != 0;
        default:
            return p->b;
    }
}

void Animator::SetInteger(int id, int value, std::string_view name)
{
    Param* p = Find(id, name);
    if (!p) return;
    if (Store(p->f, p->i, p->b, static_cast<float>(value), value, value != 0)) conditionsDirty_ = true;
}

int Animator::GetInteger(int id, std::string_view name)
{
    Param* p = Find(id, name);
    if (!p) return 0;
    switch (p->type) {
        case AnimatorControllerParameterType::FLOAT:
            return static_cast<int>(std::lround(p->f));
        case AnimatorControllerParameterType::INT:
            return p->i;
        default:
            return p->b ? 1 : 0;
    }
}

// ---- binding ------------------------------------------------------------------

bool Animator::EnsureBound()
{
    // Compares pointers only: a null controller equals a null bound_ and does not bind again on
    // each call, while looking up nodes again under the same controller takes Rebind.
    if (controller.Get() != bound_) Bind();
    return bound_ != nullptr;
}

void Animator::Rebind()
{
    bound_ = nullptr;
    Bind();
}

void Animator::Bind()
{
    const AnimatorController* c = controller.Get();
    // Has to come before renderers_ is cleared, because it walks that list to cancel the callbacks
    // asked for earlier.
    ClearPending();
    renderers_.clear();
    stateWaitsExitTime_.clear();
    conditionsDirty_ = true;
    bound_ = c;
    params_.clear();
    bindings_.clear();
    trackBinding_.clear();
    clipFirstTrack_.clear();
    clipLength_.clear();
    inTransition_ = false;
    current_ = Playback();
    next_ = Playback();
    if (!c) return;

    params_.reserve(c->parameters.size());
    // Keeps the controller's order, since conditions and state speeds address params_ by index.
    // The values are placeholders until ResetToDefault fills them in below.
    for (const auto& p : c->parameters) params_.push_back(Param{StringToHash(p.name), p.type, 0, 0, false});

    // Room for the lists at once (a crowd binds thousands of copies in a row); the
    // bindings get at least the largest clip's count, which they never undercut.
    size_t tracks = 0, largest = 0;
    for (const AnimationClip& clip : c->clips) {
        tracks += clip.tracks.size();
        largest = std::max(largest, clip.tracks.size());
    }
    clipFirstTrack_.reserve(c->clips.size());
    clipLength_.reserve(c->clips.size());
    trackBinding_.reserve(tracks);
    bindings_.reserve(largest);
    Node& root = GetNode();
    for (const AnimationClip& clip : c->clips) {
        // The tracks of all clips lie in one flat list. Two clips with 3 and 2 tracks start at 0
        // and 3, and track 1 of the second clip is entry 4.
        clipFirstTrack_.push_back(static_cast<int>(trackBinding_.size()));
        clipLength_.push_back(clip.Duration());
        for (const AnimationTrack& track : clip.tracks) {
            Node* node = track.path.empty() ? &root : root.Find(track.path);
            if (!node) {
                Log::WarningAt(&GetObject(), "Animation path '{0}' was not found under '{1}'.", track.path, GetName());
                // A track that cannot be bound still takes an entry. Without the -1, the entries
                // of the tracks after it would shift and Sample would drive the wrong bindings.
                trackBinding_.push_back(-1);
                continue;
            }
            int index = -1;
            // Tracks for the same property of the same node share one binding across clips. That
            // gives them one rest value and lets a cross-fade blend both states in a single write.
            for (size_t i = 0; i < bindings_.size(); ++i)
                if (bindings_[i].node.Unchecked() == node && bindings_[i].property == track.property)
                    index = static_cast<int>(i);
            if (index < 0) {
                Binding b;
                b.node = node;
                b.property = track.property;
                // Takes the rest value from the node as it is now. A binding that fails is not
                // stored, so another track with the same problem logs its own warning.
                if (!BindTarget(*node, b)) {
                    Log::WarningAt(&GetObject(), "Animation path '{0}' under '{1}' has no {2}.", track.path, GetName(),
                                   MissingTarget(track.property));
                    trackBinding_.push_back(-1);
                    continue;
                }
                index = static_cast<int>(bindings_.size());
                bindings_.push_back(b);
            }
            trackBinding_.push_back(index);
        }
    }
    stateWaitsExitTime_.assign(c->states.size(), 0);
    for (const AnimatorStateTransition& t : c->transitions) {
        if (!t.hasExitTime) continue;
        // A negative fromIndex means the transition leaves from any state, so every state has to
        // keep being checked for its exit time.
        if (t.fromIndex < 0)
            std::fill(stateWaitsExitTime_.begin(), stateWaitsExitTime_.end(), 1);
        else
            stateWaitsExitTime_[static_cast<size_t>(t.fromIndex)] = 1;
    }
    // The renderers are collected only at bind time. If the flag is switched on later, renderers_
    // is empty, Hidden answers false and the pose goes on being written each step.
    if (cullWhenHidden) {
        // Kept from one bind to the next (the search runs no game code).
        static std::vector<MeshRenderer*> found;
        found.clear();
        GetObject().GetComponentsInChildren(found, true);
        renderers_.reserve(found.size());
        for (MeshRenderer* r : found) renderers_.emplace_back(r);
        found.clear();
    }
    // Comes last because it needs bound_, params_ and clipLength_ filled in: entering a state
    // turns its normalised time into seconds.
    ResetToDefault();
}

bool Animator::BindTarget(Node& node, Binding& b)
{
    Object& object = node.GetObject();
    switch (b.property) {
        case AnimationProperty::POSITION:
            b.rest = node.LocalPosition();
            return true;
        case AnimationProperty::ROTATION:
            b.rest = node.LocalEulerAngles();
            return true;
        case AnimationProperty::SCALE:
            b.rest = node.LocalScale();
            return true;
        case AnimationProperty::ALPHA:
            // A CanvasGroup is preferred to a Graphic when the object has both. targetIsGroup
            // records the choice, since Write casts target by it without checking the type again.
            if (auto* group = object.GetComponent<CanvasGroup>()) {
                b.target = group;
                b.targetIsGroup = true;
                // Every rest value is a vec3, so the single alpha is spread over it; Write reads
                // back only x.
                b.rest = glm::vec3(group->alpha);
                return true;
            }
            if (auto* graphic = object.GetComponent<Graphic>()) {
                b.target = graphic;
                b.rest = glm::vec3(graphic->color.a);
                return true;
            }
            return false;
        case AnimationProperty::COLOR:
            if (auto* graphic = object.GetComponent<Graphic>()) {
                b.target = graphic;
                b.rest = glm::vec3(graphic->color);
                return true;
            }
            return false;
        case AnimationProperty::ANCHORED_POSITION:
            if (auto* rect = RectTransform::Of(object)) {
                b.target = rect;
                b.rest = glm::vec3(rect->AnchoredPosition(), 0.0f);
                return true;
            }
            return false;
    }
    return false;
}

void Animator::ResetToDefault()
{
    const AnimatorController* c = bound_;
    if (!c) return;
    conditionsDirty_ = true;
    for (size_t i = 0; i < params_.size(); ++i) {
        const AnimatorControllerParameter& def = c->parameters[i];
        Param& p = params_[i];
        p.f = def.defaultFloat;
        p.i = def.defaultInt;
        p.b = def.defaultBool;
        // The value of the declared type is the source and the other two readings follow from it.
        // A FLOAT default of 0.5 gives i 1, as lround rounds halves away from zero, and b true.
        if (def.type == AnimatorControllerParameterType::FLOAT) {
            p.i = static_cast<int>(std::lround(p.f));
            p.b = p.f != 0;
        } else if (def.type == AnimatorControllerParameterType::INT) {
            p.f = static_cast<float>(p.i);
            p.b = p.i != 0;
        } else {
            // A trigger starts unset whatever default the controller gives it.
            if (def.type == AnimatorControllerParameterType::TRIGGER) p.b = false;
            p.f = p.b ? 1.0f : 0.0f;
            p.i = p.b ? 1 : 0;
        }
    }
    inTransition_ = false;
    next_ = Playback();
    Enter(current_, c->defaultStateIndex, 0);
}

// ---- playback -----------------------------------------------------------------

void Animator::Enter(Playback& p, int state, float normalizedTime)
{
    p.state = state;
    // With a clip of 2 seconds, a normalised time of 0.5 starts at 1 second. previousTime starts
    // there too, so events before that point are not fired.
    p.time = normalizedTime * ClipLength(state);
    p.previousTime = p.time;
    p.fresh = true;
    // Tells a FireEvents that is running further up the call stack that its playback has been
    // replaced.
    ++generation_;
    conditionsDirty_ = true;
}

float Animator::ClipLength(int state) const
{
    // Without a clip a state counts as one second long, so its normalised time equals its seconds
    // and the divisions by this length have a usable divisor.
    if (!bound_ || state < 0) return 1.0f;
    int clip = bound_->states[static_cast<size_t>(state)].clipIndex;
    return clip < 0 ? 1.0f : clipLength_[static_cast<size_t>(clip)];
}

float Animator::StateSpeed(int state) const
{
    // Expects a bound controller and a valid state index; Advance checks both before it steps.
    const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
    float v = s.speed;
    if (s.speedParameterIndex >= 0) v *= params_[static_cast<size_t>(s.speedParameterIndex)].f;
    return v;
}

void Animator::Play(std::string_view stateName, float normalizedTime)
{
    int state = EnsureBound() ? bound_->FindState(stateName) : -1;
    if (state < 0) {
        Log::WarningAt(&GetObject(), "State '{0}' does not exist.", stateName);
        return;
    }
    inTransition_ = false;
    next_ = Playback();
    Enter(current_, state, normalizedTime);
    // Writes the new pose at once, also while a pose is pending, so the caller need not wait for
    // the next Update.
    ApplyPose();
}

const std::string& Animator::CurrentStateName() const
{
    if (!bound_ || current_.state < 0) return kEmpty;
    return bound_->states[static_cast<size_t>(current_.state)].name;
}

const std::string& Animator::NextStateName() const
{
    if (!bound_ || !inTransition_ || next_.state < 0) return kEmpty;
    return bound_->states[static_cast<size_t>(next_.state)].name;
}

float Animator::NormalizedTime() const
{
    if (!bound_ || current_.state < 0) return 0;
    return current_.time / ClipLength(current_.state);
}

bool Animator::FireEvents(const Playback& p)
{
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    if (s.clipIndex < 0) return true;
    const AnimationClip& clip = bound_->clips[static_cast<size_t>(s.clipIndex)];
    // Time that stands still or runs backwards passes no event, except on the first step of a
    // state, where one exactly at the starting time may still be due.
    if (clip.events.empty() || (!(p.time > p.previousTime) && !p.fresh)) return true;
    const float length = clipLength_[static_cast<size_t>(s.clipIndex)];
    // Copied before any receiver runs, to be compared after each call.
    const unsigned generation = generation_;
    Object& object = GetObject();
    for (const AnimationEvent& e : clip.events) {
        // The passes of this event in (previousTime, time], or [previousTime, time]
        // on a state's first step; a looping state passes it once per loop.
        float first = e.time;
        if (s.loop) {
            // Starts at the last pass at or before previousTime. For an event at 0.5 in a 2 second
            // loop and a step from 4.2 to 4.6, n is 1 and first is 2.5; that pass is skipped below
            // and the one at 4.5 fires. The max keeps the start from falling a loop before the
            // event's first pass.
            float n = std::floor((p.previousTime - e.time) / length);
            first = e.time + std::max(0.0f, n) * length;
        }
        for (float at = first; at <= p.time; at += length) {
            // The interval is open at its start, so an event exactly at the end of one step is not
            // fired again by the next.
            if (at > p.previousTime || (p.fresh && at == p.previousTime)) {
                // Receivers may add or remove components: walk by index, re-checking.
                const size_t count = object.Components().size();
                // count is taken beforehand, so components a receiver adds do not extend this
                // walk, and the second test stops it when the list shrinks.
                for (size_t i = 0; i < count && i < object.Components().size(); ++i) {
                    auto* r = dynamic_cast<AnimationEventReceiver*>(object.Components()[i]);
                    if (!r) continue;
                    r->OnAnimationEvent(e.functionName);
                    // A receiver may have called Play or switched the animator off. The remaining
                    // events belong to the old playback, so they are dropped.
                    if (generation != generation_ || !IsActiveAndEnabled()) return false;
                }
            }
            if (!s.loop) break;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(const Playback& p, float exitTime) const
{
    const float length = ClipLength(p.state);
    const float now = p.time / length;
    if (bound_->states[static_cast<size_t>(p.state)].loop && exitTime < 1) {
        // Finds the latest point at or before now, then asks whether this step passed it. With
        // exitTime 0.75 and a step from 1.7 to 2.1 loops, 2.75 lies ahead, so at becomes 1.75,
        // which is after 1.7, and the answer is true.
        float at = std::floor(now) + exitTime;
        if (at > now) at -= 1;
        const float before = p.previousTime / length;
        return at >= 0 && (at > before || (p.fresh && at == before)) && at <= now;
    }
    // Stays true once reached, so a transition whose conditions are met only later can still fire.
    return now >= exitTime;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const
{
    // An empty list of conditions holds, which leaves a transition with only an exit time to that
    // time alone.
    for (const AnimatorCondition& c : t.conditions) {
        const Param& p = params_[static_cast<size_t>(c.parameterIndex)];
        float value = p.type == AnimatorControllerParameterType::FLOAT ? p.f
                      : p.type == AnimatorControllerParameterType::INT ? static_cast<float>(p.i)
                                                                       : (p.b ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::IF:
                ok = value != 0;
                break;
            case AnimatorConditionMode::IF_NOT:
                ok = value == 0;
                break;
            case AnimatorConditionMode::GREATER:
                ok = value > c.threshold;
                break;
            case AnimatorConditionMode::LESS:
                ok = value < c.threshold;
                break;
            case AnimatorConditionMode::EQUALS:
                ok = value == c.threshold;
                break;
            case AnimatorConditionMode::NOT_EQUAL:
                ok = value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TryTransitions()
{
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorStateTransition& t : bound_->transitions) {
            const bool any = t.fromIndex < 0;
            if (pass == 0) {
                // Without canTransitionToSelf, a transition from any state is skipped while its
                // target is already playing; otherwise it could restart that state for as long as
                // its conditions hold.
                if (!any || (t.toIndex == current_.state && !t.canTransitionToSelf)) continue;
            } else if (any || t.fromIndex != current_.state) {
                continue;
            }
            if (t.hasExitTime && !ExitTimeReached(current_, t.exitTime)) continue;
            if (!ConditionsHold(t)) continue;
            StartTransition(t);
            return true;
        }
    }
    return false;
}

void Animator::StartTransition(const AnimatorStateTransition& t)
{
    // Triggers are cleared before the state changes, so the same set cannot fire a second
    // transition. Bools and numbers keep their values.
    for (const AnimatorCondition& c : t.conditions) {
        Param& p = params_[static_cast<size_t>(c.parameterIndex)];
        if (p.type == AnimatorControllerParameterType::TRIGGER) {
            p.b = false;
            p.f = 0;
            p.i = 0;
        }
    }
    if (t.duration <= 0) {
        // The source's pose at the cut: what only it animates is left where it ended
        // (a bump that exits at its last key leaves its last key's value, not the one
        // of the frame before).
        ApplyPose();
        inTransition_ = false;
        // Advance writes the new state's pose, or defers it, later in the same step. Its events
        // wait for the next step, where fresh lets one at time 0 fire.
        Enter(current_, t.toIndex, 0);
        return;
    }
    // Only next_ is entered: current_ keeps playing as the source until the fade ends.
    Enter(next_, t.toIndex, 0);
    inTransition_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = t.duration;
}

void Animator::Advance(float seconds)
{
    if (!EnsureBound() || current_.state < 0) return;
    auto step = [&](Playback& p) {
        p.previousTime = p.time;
        p.time += seconds * StateSpeed(p.state);
    };
    step(current_);
    if (inTransition_) {
        step(next_);
        // The fade runs on the step's seconds and not on either state's speed, so a slow state
        // does not lengthen it.
        fadeElapsed_ += seconds;
    }
    // Playback was replaced or switched off by a receiver, so nothing more of this step applies,
    // the pose included.
    if (!FireEvents(current_)) return;
    // Cleared only after the events have fired, because FireEvents needs it to include one at the
    // starting time.
    current_.fresh = false;
    if (inTransition_) {
        if (!FireEvents(next_)) return;
        next_.fresh = false;
        if (fadeElapsed_ >= fadeDuration_) {
            // The fade's last pose: what only the source state animated is back at rest.
            ApplyPose();
            // Copied and not entered anew: the state keeps the time it reached during the fade,
            // and its first events do not fire again.
            current_ = next_;
            inTransition_ = false;
            next_ = Playback();
            // Transitions are not tried during a fade, so a trigger set meanwhile is still waiting
            // and can act in this same step.
            conditionsDirty_ = true;
        }
    }
    // Without a change of parameters or state, and with no exit time to wait
    // for, the transitions answer as they did last time: none fires.
    if (!inTransition_ && (conditionsDirty_ || stateWaitsExitTime_[static_cast<size_t>(current_.state)]))
        if (!TryTransitions()) conditionsDirty_ = false;
    // While the pose waits, the renderers call back when one may show: until
    // then the character is still out of view, and none of them is looked at.
    if (posePending_) return;
    if (cullWhenHidden && Hidden() && DeferPose()) return;
    ApplyPose();
    if (posePending_) ClearPending();
}

bool Animator::Hidden() const
{
    bool any = false;
    for (const Ref<MeshRenderer>& ref : renderers_) {
        const MeshRenderer* r = ref.Get();
        if (!r) continue;
        if (r->IsVisible()) return false;
        any = true;
    }
    // With no live renderer left nothing could call back, so the answer is false and the pose goes
    // on being written.
    return any;
}

bool Animator::DeferPose()
{
    // A renderer that another animator waits on would not call this one back.
    for (const Ref<MeshRenderer>& ref : renderers_)
        if (const MeshRenderer* r = ref.Get(); r && r->HasListenerOtherThan(this)) return false;
    // Set only once every renderer has passed the check above, so a refusal leaves no callback
    // behind. OnBecameVisible ignores calls while this is false.
    posePending_ = true;
    for (const Ref<MeshRenderer>& ref : renderers_)
        if (MeshRenderer* r = ref.Get()) r->NotifyWhenVisible(this, this);
    return true;
}

void Animator::ClearPending()
{
    if (!posePending_) return;
    posePending_ = false;
    for (const Ref<MeshRenderer>& ref : renderers_)
        if (MeshRenderer* r = ref.Get()) r->CancelNotify(this);
}

void Animator::OnBecameVisible(MeshRenderer&)
{
    if (!posePending_) return;
    // One visible renderer is enough: the callbacks of the others are cancelled, and Advance asks
    // again when all are hidden.
    ClearPending();
    // The state and times are those of the last step: the pose it would have
    // written (a disabled animator keeps showing its last step, as always).
    ApplyPose();
}

void Animator::Sample(const Playback& p, bool intoNext)
{
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    if (s.clipIndex < 0) return;
    const size_t clipIndex = static_cast<size_t>(s.clipIndex);
    const AnimationClip& clip = bound_->clips[clipIndex];
    const float length = clipLength_[clipIndex];
    float t = p.time;
    if (s.loop) {
        // fmod keeps the sign of the time. With a length of 2, -0.5 stays -0.5 and the next line
        // makes it 1.5, so playing backwards wraps as well.
        t = std::fmod(t, length);
        if (t < 0) t += length;
    } else {
        // A state that does not loop holds its last pose, though its time keeps growing for the
        // exit time test.
        t = std::clamp(t, 0.0f, length);
    }
    const int first = clipFirstTrack_[clipIndex];
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        int b = trackBinding_[static_cast<size_t>(first) + k];
        if (b < 0) continue;
        Binding& binding = bindings_[static_cast<size_t>(b)];
        glm::vec3 v = clip.tracks[k].Sample(t, binding.rest);
        if (intoNext) {
            binding.to = v;
            binding.hasTo = true;
        } else {
            binding.from = v;
            binding.hasFrom = true;
        }
    }
}

void Animator::ApplyPose()
{
    if (!bound_ || current_.state < 0) return;
    // The flags tell which states animate a binding in this pose. A binding neither state touches
    // is skipped below, so values set by other code survive.
    for (Binding& b : bindings_) b.hasFrom = b.hasTo = false;
    Sample(current_, false);
    float w = 0;
    if (inTransition_) {
        Sample(next_, true);
        w = fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
    }
    for (Binding& b : bindings_) {
        if (!b.hasFrom && !b.hasTo) continue;
        // The side that lacks a track uses the rest value. If only the source animates alpha, at
        // 0.2 with rest 1, half way through the fade writes 0.6. Outside a fade w is 0 and only
        // from counts.
        Write(b, b.hasFrom ? b.from : b.rest, b.hasTo ? b.to : b.rest, w);
    }
}

void Animator::Write(Binding& b, const glm::vec3& from, const glm::vec3& to, float w)
{
    // Nodes and components may be gone since the bind, and their bindings are then passed over.
    Node* node = b.node.Get();
    if (!node) return;
    const glm::vec3 v = glm::mix(from, to, w);
    switch (b.property) {
        case AnimationProperty::POSITION:
            node->SetLocalPosition(v);
            return;
        case AnimationProperty::SCALE:
            node->SetLocalScale(v);
            return;
        case AnimationProperty::ROTATION:
            // Blends rotations and not angles: half way from 350 to 10 degrees, mixing the numbers
            // gives 180, while slerp takes the short way through 0.
            node->SetLocalRotation(w <= 0 ? EulerToQuat(from) : glm::slerp(EulerToQuat(from), EulerToQuat(to), w));
            return;
        default:
            break;
    }
    Component* target = b.target.Get();
    if (!target) return;
    switch (b.property) {
        case AnimationProperty::ALPHA:
            if (b.targetIsGroup)
                static_cast<CanvasGroup*>(target)->alpha = v.x;
            else
                static_cast<Graphic*>(target)->color.a = v.x;
            return;
        case AnimationProperty::COLOR: {
            glm::vec4& color = static_cast<Graphic*>(target)->color;
            // Keeps the alpha the Graphic has now, so a COLOR track and an ALPHA track on it do
            // not overwrite each other.
            color = glm::vec4(v, color.a);
            return;
        }
        case AnimationProperty::ANCHORED_POSITION:
            static_cast<RectTransform*>(target)->SetAnchoredPosition(glm::vec2(v));
            return;
        default:
            return;
    }
}

// ---- hooks --------------------------------------------------------------------

void Animator::Awake()
{
    EnsureBound();
}

void Animator::OnEnable()
{
    if (EnsureBound()) {
        // ApplyPose writes only what the default state animates. Without this loop, properties
        // moved by other states would stay where they were when the animator was switched off.
        for (Binding& b : bindings_) Write(b, b.rest, b.rest, 0);
        ResetToDefault();
        ApplyPose();
        // The pose has just been written, so a callback still waiting from before is no longer
        // needed.
        ClearPending();
    }
}

void Animator::Update()
{
    // Only this call applies speed; code that calls Advance itself passes seconds that are used as
    // given.
    Advance((unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed);
}

ENGINE_REGISTER_COMPONENT(Animator)

}  // namespace engine
