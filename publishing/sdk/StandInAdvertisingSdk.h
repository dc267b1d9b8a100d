#pragma once
// VARN::Sdk::StandInAdvertisingSdk — an advertising SDK that runs on the machine
// itself, for desktop builds, headless runs and tests. It behaves the way a real SDK
// does towards its caller: nothing is answered inside the call that asked, results
// come in later frames on the main thread.
//
// Fill states (the program's --ads ready|nofill|fail):
//   Ready   every placement is ready once initialised; Show puts a full-screen test
//           advert on screen (StandInAdvertisingView) with a countdown of
//           kAdvertSeconds of real time. When it runs out the advert closes and the
//           show finishes FINISHED; the close button (or Close()) before that
//           finishes it SKIPPED.
//   NoFill  initialisation completes, but nothing is ever ready.
//   Fail    placements report ready once initialised, but every show fails: an
//           error notification a frame later, and no advert appears.
//
// Timing: initialisation completes kInitializationSeconds of real time after
// Initialize, in a later frame. Each show gets exactly one finish or error
// notification. A Show while another show is under way is ignored with a log line;
// a Show of a placement that is not ready gets an error a frame later.
//
// The frame work runs in a StandInAdvertisingTicker on a hidden object of the active
// scene. When that scene goes away the pending work waits: the next call into the SDK
// puts a ticker in the scene active then. An advert whose scene went away ends with
// an error notification.
//
// Make one with Create (the ticker holds it weakly, so it must be owned by a
// shared_ptr) and install it with AdvertisingSdk::Set.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "publishing/sdk/AdvertisingSdk.h"
#include "publishing/sdk/StandInAdvertisingView.h"

namespace VARN::Sdk {

class StandInAdvertisingTicker;

class StandInAdvertisingSdk final : public AdvertisingSdk, public std::enable_shared_from_this<StandInAdvertisingSdk> {
public:
    enum class FillState { Ready, NoFill, Fail };

    static constexpr double kInitializationSeconds = 0.5;
    static constexpr double kAdvertSeconds = 5.0;

    static std::shared_ptr<StandInAdvertisingSdk> Create(FillState fill);
    /// "ready", "nofill" or "fail" (as the command line writes them); none otherwise.
    static std::optional<FillState> ParseFillState(std::string_view text);
    static const char* ToString(FillState fill);

    FillState Fill() const { return fill_; }
    bool IsInitialized() const { return init_ == Init::Done; }
    /// A show is under way: an advert on screen, or a failing show waiting for its error.
    bool IsShowing() const { return show_.phase != ShowPhase::None; }
    /// The advert on screen (its objects, for tests and tools).
    const StandInAdvertisingView& View() const { return view_; }
    /// Seconds of real time left on the advert's countdown (0 when none is shown).
    double SecondsLeft() const;
    /// Closes the advert on screen before its countdown ends: the show finishes
    /// SKIPPED. Nothing happens when no advert is on screen.
    void Close();
    /// The delayed work of this frame (the ticker calls it once a frame).
    void Tick();

    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                    std::weak_ptr<IAdvertisingInitializationListener> listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void AddListener(std::shared_ptr<IAdvertisingShowListener> listener) override;
    void RemoveListener(const IAdvertisingShowListener* listener) override;

private:
    explicit StandInAdvertisingSdk(FillState fill) : fill_(fill) {}

    enum class Init { None, Running, Done };
    enum class ShowPhase { None, Playing, NotReady, Failing };

    struct PendingAnswer {
        std::weak_ptr<IAdvertisingInitializationListener> listener;
        std::int64_t askedInFrame = 0;
        bool rejected = false;  // answered failed (a bad game id)
    };
    struct ShowState {
        ShowPhase phase = ShowPhase::None;
        std::string placementId;
        std::int64_t askedInFrame = 0;
        double startedAt = 0;
        bool startSent = false;
    };

    bool HasWork() const;
    /// Puts a ticker in the active scene when there is work and none is running.
    void EnsureTicker();
    void TickInitialization(std::int64_t frame, double now);
    void TickShow(std::int64_t frame, double now);
    /// Ends the show in progress and tells the listeners.
    void EndShow(AdvertisingShowResult result);
    void EndShowWithError(const std::string& message);
    bool IsRegistered(const IAdvertisingShowListener* listener) const;
    template <class F>
    void Notify(F&& call);

    FillState fill_;
    Init init_ = Init::None;
    double initDoneAt_ = 0;
    std::int64_t initAskedInFrame_ = 0;
    std::vector<PendingAnswer> answers_;
    ShowState show_;
    StandInAdvertisingView view_;
    std::vector<std::shared_ptr<IAdvertisingShowListener>> listeners_;
    std::int64_t lastTickFrame_ = -1;
    std::uint64_t showGeneration_ = 0;
    engine::Ref<StandInAdvertisingTicker> ticker_;
};

}  // namespace VARN::Sdk
