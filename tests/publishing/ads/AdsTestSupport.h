#pragma once
// What the advert tests share: a test double of the advertising SDK, installing an
// SDK for one test, and the controller with its provider as a scene holds them.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/AssetRef.h"
#include "publishing/ads/VarnAdNetworkProvider.h"
#include "publishing/ads/VarnAdsController.h"
#include "publishing/ads/VarnSauceDef.h"
#include "publishing/sdk/AdvertisingSdk.h"

namespace ads_test {

using VARN::Sdk::AdvertisingShowResult;
using VARN::Sdk::IAdvertisingInitializationListener;
using VARN::Sdk::IAdvertisingShowListener;

/// Records what it is asked and sends notifications when the test says so.
class FakeAdvertisingSdk final : public VARN::Sdk::AdvertisingSdk {
public:
    struct InitCall {
        std::string gameId;
        bool testMode = false;
        bool enablePerPlacementLoad = false;
        std::weak_ptr<IAdvertisingInitializationListener> listener;
    };

    bool IsSupported() const override { return supported; }
    void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                    std::weak_ptr<IAdvertisingInitializationListener> listener) override
    {
        inits.push_back(InitCall{gameId, testMode, enablePerPlacementLoad, std::move(listener)});
    }
    bool IsReady(const std::string& placementId) const override { return ready.count(placementId) > 0; }
    void Show(const std::string& placementId) override { shows.push_back(placementId); }
    void AddListener(std::shared_ptr<IAdvertisingShowListener> listener) override
    {
        listeners.push_back(std::move(listener));
    }
    void RemoveListener(const IAdvertisingShowListener* listener) override
    {
        std::erase_if(listeners, [listener](const auto& l) { return l.get() == listener; });
    }

    /// A finish notification to every registered listener, as a real SDK sends it.
    void Finish(AdvertisingShowResult result, const std::string& placementId = "rewardedVideo")
    {
        const auto round = listeners;
        for (const auto& l : round) l->OnAdvertisingFinish(placementId, result);
    }
    void Error(const std::string& message)
    {
        const auto round = listeners;
        for (const auto& l : round) l->OnAdvertisingError(message);
    }

    bool supported = true;
    std::set<std::string> ready;
    std::vector<InitCall> inits;
    std::vector<std::string> shows;
    std::vector<std::shared_ptr<IAdvertisingShowListener>> listeners;
};

/// Installs `sdk` as the process's SDK while it lives, then goes back to the default.
class SdkInstall {
public:
    explicit SdkInstall(std::shared_ptr<VARN::Sdk::AdvertisingSdk> sdk)
    {
        VARN::Sdk::AdvertisingSdk::Set(std::move(sdk));
    }
    ~SdkInstall() { VARN::Sdk::AdvertisingSdk::Set(nullptr); }
    SdkInstall(const SdkInstall&) = delete;
    SdkInstall& operator=(const SdkInstall&) = delete;
};

inline engine::AssetRef<VARN::VarnSauce::VarnSauceDef> MakeDef(const std::string& androidGameId,
                                                               const std::string& iosGameId)
{
    auto def = std::make_shared<VARN::VarnSauce::VarnSauceDef>();
    def->androidConf.gameId = androidGameId;
    def->iosConf.gameId = iosGameId;
    return {def, "defs/VarnSauce.json"};
}

struct Ads {
    VARN::VarnSauce::Ads::VarnAdsController* controller = nullptr;
    VARN::VarnSauce::Ads::VarnAdNetworkProvider* provider = nullptr;
};

/// The controller and its provider on one object, set up as loading a scene does:
/// fields first, then the object comes alive (the provider's Awake).
inline Ads AddAds(engine::Scene& scene, engine::AssetRef<VARN::VarnSauce::VarnSauceDef> def)
{
    engine::Object* o = scene.CreateObject("Ads");
    o->SetActive(false);
    Ads ads;
    ads.provider = o->AddComponent<VARN::VarnSauce::Ads::VarnAdNetworkProvider>();
    ads.provider->varnSauceDef = std::move(def);
    ads.controller = o->AddComponent<VARN::VarnSauce::Ads::VarnAdsController>();
    ads.controller->SetProvider(ads.provider);
    o->SetActive(true);
    return ads;
}

}  // namespace ads_test
