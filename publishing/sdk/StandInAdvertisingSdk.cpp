/*
 * Imitates an advertising SDK with timers and an advert view. Initialize and Show only record what
 * was asked and in which frame; Tick sends the answers and notifications in a later frame. The
 * state lives here and not in the ticker object, so work can outlast a scene and go on once
 * another ticker exists. One advert shows at a time, and its state is cleared before listeners
 * hear how it ended.
 */
#include "publishing/sdk/StandInAdvertisingSdk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "publishing/sdk/StandInAdvertisingTicker.h"

namespace VARN::Sdk {

namespace {
// Real time is summed frame by frame; a countdown of 300 frames of 1/60 s is over.
constexpr double kTimeSlack = 1e-6;
}  // namespace

bool StandInAdvertisingSdk::IsRegistered(const IAdvertisingShowListener* listener) const
{
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [listener](const auto& registered) { return registered.get() == listener; });
}

// Listeners may add or remove others from inside a call. With A and B registered, if A removes B,
// B is skipped; if A adds C, C first hears the next round.
template <class F>
void StandInAdvertisingSdk::Notify(F&& call)
{
    // One round over the listeners registered when it starts; each is held for the
    // round, and one removed during it is not called any more.
    const std::vector<std::shared_ptr<IAdvertisingShowListener>> round = listeners_;
    for (const auto& listener : round)
        if (IsRegistered(listener.get())) call(*listener);
}

std::shared_ptr<StandInAdvertisingSdk> StandInAdvertisingSdk::Create(FillState fill)
{
    return std::shared_ptr<StandInAdvertisingSdk>(new StandInAdvertisingSdk(fill));
}

// The match is exact and case-sensitive: "nofill" gives NoFill, while "NoFill" gives nullopt.
std::optional<StandInAdvertisingSdk::FillState> StandInAdvertisingSdk::ParseFillState(std::string_view text)
{
    if (text == "ready") return FillState::Ready;
    if (text == "nofill") return FillState::NoFill;
    if (text == "fail") return FillState::Fail;
    return std::nullopt;
}

const char* StandInAdvertisingSdk::ToString(FillState fill)
{
    switch (fill) {
        case FillState::Ready:
            return "ready";
        case FillState::NoFill:
            return "nofill";
        case FillState::Fail:
            return "fail";
    }
    return "unknown";
}

void StandInAdvertisingSdk::Initialize(const std::string& gameId, bool /*testMode*/, bool /*enablePerPlacementLoad*/,
                                       std::weak_ptr<IAdvertisingInitializationListener> listener)
{
    const std::int64_t frame = engine::Time::FrameCount();
    const bool rejected = gameId.empty();
    // Only the first call with a non-empty id starts the countdown; later ones just queue for an
    // answer. A rejected call leaves the state at None, so a valid id can still start it
    // afterwards.
    if (!rejected && init_ == Init::None) {
        init_ = Init::Running;
        initDoneAt_ = engine::Time::RealTime() + kInitializationSeconds;
        initAskedInFrame_ = frame;
    }
    answers_.push_back(PendingAnswer{std::move(listener), frame, rejected});
    EnsureTicker();
}

bool StandInAdvertisingSdk::IsReady(const std::string& placementId) const
{
    // A query is also where work left behind by a scene that went away resumes.
    const_cast<StandInAdvertisingSdk*>(this)->EnsureTicker();
    // Fail still counts as ready, so that show is accepted and then ends in an error; with NoFill
    // no placement is ever ready.
    return init_ == Init::Done && fill_ != FillState::NoFill && !placementId.empty();
}

void StandInAdvertisingSdk::Show(const std::string& placementId)
{
    if (IsShowing()) {
        engine::Log::Info("StandInAdvertisingSdk : an advert is already showing, show of {0} ignored", placementId);
        EnsureTicker();
        return;
    }
    show_ = ShowState{};
    show_.placementId = placementId;
    show_.askedInFrame = engine::Time::FrameCount();
    // Gives each accepted show its own number, by which TickShow can tell whether the advert it
    // was announcing is still the current one.
    ++showGeneration_;
    engine::Scene* scene = engine::Scene::Active();
    if (!IsReady(placementId)) {
        // A refusal is stored as a phase and not reported here, so the error goes out from a later
        // tick and never from inside Show.
        show_.phase = ShowPhase::NotReady;
    } else if (fill_ == FillState::Fail || !scene) {
        show_.phase = ShowPhase::Failing;
    } else {
        show_.phase = ShowPhase::Playing;
        show_.startedAt = engine::Time::RealTime();
        // The view's close action holds the SDK weakly, so an open view neither keeps it alive nor
        // calls one that is gone.
        std::weak_ptr<StandInAdvertisingSdk> self = weak_from_this();
        view_.Open(*scene, static_cast<int>(std::ceil(kAdvertSeconds)), [self] {
            if (std::shared_ptr<StandInAdvertisingSdk> sdk = self.lock()) sdk->Close();
        });
    }
    EnsureTicker();
}

void StandInAdvertisingSdk::AddListener(std::shared_ptr<IAdvertisingShowListener> listener)
{
    // Dropping duplicates means a listener hears each notification once and a single
    // RemoveListener is enough.
    if (!listener || IsRegistered(listener.get())) return;
    listeners_.push_back(std::move(listener));
}

void StandInAdvertisingSdk::RemoveListener(const IAdvertisingShowListener* listener)
{
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [listener](const auto& registered) { return registered.get() == listener; });
    // This may release the last hold on the listener, so code that is running inside one must keep
    // its own.
    if (it != listeners_.end()) listeners_.erase(it);
}

double StandInAdvertisingSdk::SecondsLeft() const
{
    if (show_.phase != ShowPhase::Playing) return 0.0;
    return std::max(0.0, kAdvertSeconds - (engine::Time::RealTime() - show_.startedAt));
}

void StandInAdvertisingSdk::Close()
{
    // Only a playing advert can be skipped: a second close, or one while an error is waiting to be
    // sent, does nothing.
    if (show_.phase != ShowPhase::Playing) return;
    EndShow(AdvertisingShowResult::SKIPPED);
}

void StandInAdvertisingSdk::Tick()
{
    const std::int64_t frame = engine::Time::FrameCount();
    if (frame == lastTickFrame_) return;
    // Noted before any listener runs, so a further Tick in the same frame, even one made from a
    // notification, returns at once.
    lastTickFrame_ = frame;
    TickInitialization(frame, engine::Time::RealTime());
    TickShow(frame, engine::Time::RealTime());
}

void StandInAdvertisingSdk::TickInitialization(std::int64_t frame, double now)
{
    // Both the frame and the time must have moved on: asked in frame 10, initialisation ends in
    // frame 11 at the earliest, however short the wait.
    if (init_ == Init::Running && frame > initAskedInFrame_ && now + kTimeSlack >= initDoneAt_) init_ = Init::Done;

    // Answers that are due leave the queue before anyone is called: a listener may
    // ask again from its answer.
    std::vector<PendingAnswer> due;
    for (auto it = answers_.begin(); it != answers_.end();) {
        // A rejected request is due from the next frame, while the others also wait for Done.
        // Those not yet due keep their order in the queue.
        if (frame > it->askedInFrame && (it->rejected || init_ == Init::Done)) {
            due.push_back(std::move(*it));
            it = answers_.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingAnswer& answer : due) {
        std::shared_ptr<IAdvertisingInitializationListener> listener = answer.listener.lock();
        if (!listener) continue;
        if (answer.rejected)
            listener->OnInitializationFailed(AdvertisingInitializationError::INVALID_ARGUMENT, "the game id is empty");
        else
            listener->OnInitializationComplete();
    }
}

void StandInAdvertisingSdk::TickShow(std::int64_t frame, double now)
{
    // A show asked for in frame 20 is passed over in frame 20 and first handled in frame 21.
    if (show_.phase == ShowPhase::None || frame <= show_.askedInFrame) return;
    switch (show_.phase) {
        case ShowPhase::None:
            return;
        case ShowPhase::NotReady:
            EndShowWithError("Placement " + show_.placementId + " is not ready");
            return;
        case ShowPhase::Failing:
            EndShowWithError("Test advert " + show_.placementId + " failed to show");
            return;
        case ShowPhase::Playing:
            break;
    }
    // Without this, an advert whose view has gone would never report a result to the listeners
    // waiting for it.
    if (!view_.IsOpen()) {
        EndShowWithError("Test advert " + show_.placementId + " closed with its scene");
        return;
    }
    if (!show_.startSent) {
        show_.startSent = true;
        const std::uint64_t generation = showGeneration_;
        // Copied because a listener may close the advert during the round, which clears show_
        // while others still need the name.
        const std::string placementId = show_.placementId;
        Notify([&](IAdvertisingShowListener& l) { l.OnAdvertisingStart(placementId); });
        // The phase alone would not do: a listener may close this advert and show another, which
        // is Playing too but has a higher generation.
        if (showGeneration_ != generation || show_.phase != ShowPhase::Playing) return;  // closed meanwhile
    }
    const double left = kAdvertSeconds - (now - show_.startedAt);
    if (left <= kTimeSlack) {
        EndShow(AdvertisingShowResult::FINISHED);
        return;
    }
    // Rounds up to whole seconds: 2.3 left shows 3. Taking the slack off first makes 2.0000005
    // show 2, not 3.
    view_.SetSecondsLeft(static_cast<int>(std::ceil(left - kTimeSlack)));
}

void StandInAdvertisingSdk::EndShow(AdvertisingShowResult result)
{
    const std::string placementId = show_.placementId;
    view_.Close();
    // Cleared before anyone is told, so a listener can call Show from its finish notification
    // without being turned away as already showing.
    show_ = ShowState{};
    Notify([&](IAdvertisingShowListener& l) { l.OnAdvertisingFinish(placementId, result); });
}

void StandInAdvertisingSdk::EndShowWithError(const std::string& message)
{
    const std::string text = message;  // `message` may live in the state cleared below
    view_.Close();
    show_ = ShowState{};
    Notify([&](IAdvertisingShowListener& l) { l.OnAdvertisingError(text); });
}

bool StandInAdvertisingSdk::HasWork() const
{
    // Phases that only wait to send an error count as work too; otherwise no ticker would be made
    // to send it.
    return init_ == Init::Running || !answers_.empty() || show_.phase != ShowPhase::None;
}

void StandInAdvertisingSdk::EnsureTicker()
{
    if (ticker_ || !HasWork()) return;
    engine::Scene* scene = engine::Scene::Active();
    // With no active scene the work stays recorded, and a later Initialize, IsReady or Show tries
    // again.
    if (!scene) return;
    engine::Object* host = scene->CreateObject("StandInAdvertising");
    StandInAdvertisingTicker* ticker = host->AddComponent<StandInAdvertisingTicker>();
    // Weak, so a ticker left in a scene does not keep alive an SDK that has been replaced.
    ticker->sdk = weak_from_this();
    ticker_ = ticker;
}

}  // namespace VARN::Sdk
