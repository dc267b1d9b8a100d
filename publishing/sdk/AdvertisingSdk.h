#pragma once
// VARN::Sdk::AdvertisingSdk — the operations the game's advert layer needs of an
// advertising SDK. A binding of a real SDK implements this interface; until one is
// installed, Get() answers the stand-in (StandInAdvertisingSdk) in its Ready state.
// The game and its publishing layer only ever talk to this interface.
//
// Everything runs on the main thread. Notifications (initialisation answers, show
// notifications) arrive later, never inside the call that caused them.
//
// Lifetimes:
//   - the initialisation listener is held weakly: one that has gone by the time
//     initialisation ends is simply not answered;
//   - show listeners are held by the SDK from AddListener to RemoveListener, so a
//     listener made for one request lives until it unregisters itself. A listener
//     removed while a notification is being sent is not called again, not even later
//     in that same round.
#include <memory>
#include <string>

#include "publishing/sdk/IAdvertisingInitializationListener.h"
#include "publishing/sdk/IAdvertisingShowListener.h"

namespace VARN::Sdk {

class AdvertisingSdk {
public:
    virtual ~AdvertisingSdk() = default;

    /// Whether the SDK can run on the platform the game runs on.
    virtual bool IsSupported() const = 0;
    /// Starts the SDK for `gameId`; `listener` is answered once, later.
    virtual void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                            std::weak_ptr<IAdvertisingInitializationListener> listener) = 0;
    /// An advert of the placement can be shown now (false until initialised).
    virtual bool IsReady(const std::string& placementId) const = 0;
    /// Shows the placement's advert; the outcome reaches the show listeners.
    virtual void Show(const std::string& placementId) = 0;
    virtual void AddListener(std::shared_ptr<IAdvertisingShowListener> listener) = 0;
    virtual void RemoveListener(const IAdvertisingShowListener* listener) = 0;

    /// The SDK of the process: the one installed with Set, else the stand-in in its
    /// Ready state (made on first use).
    static std::shared_ptr<AdvertisingSdk> Get();
    /// Installs the SDK of the process; nullptr goes back to a fresh default stand-in.
    static void Set(std::shared_ptr<AdvertisingSdk> sdk);
};

}  // namespace VARN::Sdk
