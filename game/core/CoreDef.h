#pragma once
// The run's tuning: CoreDef, the root definition asset, and the records nested in
// it (one per topic, and the level plan). Authored in content/defs/; the code only
// reads them.
//
// The records name the characters' components (PlayerDef.template is a Player,
// AiDef.template an AI, BuildingDef.randomBuildings are Buildings) by forward
// declaration only: game/core never includes game/characters. Reading such a
// reference checks the target's type, so the field lists of these records need the
// full types; they are built once, in game/characters/CoreDefFields.cpp, and every
// other file uses that one copy (the extern declarations at the end).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/random/RandomPoolElement.h"

class Section;
class GroundTileTemplate;
class Building;
class Player;
class AI;
namespace Varn::Toolkit {
class FX;
}

/// Health of a character (the player's health handler).
struct HealthDef {
    float maxHP = 0;
    float noDamageRefillDelay = 0;
    float refillHPPerSec = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("maxHP", &HealthDef::maxHP);
        f.Field("noDamageRefillDelay", &HealthDef::noDamageRefillDelay);
        f.Field("refillHPPerSec", &HealthDef::refillHPPerSec);
    }
};

/// Player character tuning.
struct PlayerDef {
    engine::Ref<Player> template_;  // "template"
    float maxMoveSpeed = 0;
    float minSpeedRatio = 0;
    float reduceSpeedHealthRatio = 0;
    int maxHookedAi = 0;
    HealthDef healthDef;
    float specialAttackBuildingDamages = 0;
    float specialAttackBuildingMaxDist = 0;
    float specialAttackBuildingDelay = 0;
    float specialAttackBuildingHeight = 0;
    bool specialThrowFront = false;
    float specialThrowBackForce = 0;
    float specialThrowFrontDelay = 0;
    float specialThrowFrontForce = 0;
    float specialThrowFrontAddLenght = 0;
    float specialThrowEjectChance = 0;
    float specialThrowEjectDelay = 0;
    float specialThrowAutoEjectProtectionDelay = 0;
    float specialThrowEjectAllCount = 0;
    bool specialThrowAround = false;
    float specialThrowAroundForce = 0;
    float specialThrowAroundAddLenght = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("template", &PlayerDef::template_);
        f.Field("maxMoveSpeed", &PlayerDef::maxMoveSpeed);
        f.Field("minSpeedRatio", &PlayerDef::minSpeedRatio);
        f.Field("reduceSpeedHealthRatio", &PlayerDef::reduceSpeedHealthRatio);
        f.Field("maxHookedAi", &PlayerDef::maxHookedAi);
        f.Field("healthDef", &PlayerDef::healthDef);
        f.Field("specialAttackBuildingDamages", &PlayerDef::specialAttackBuildingDamages);
        f.Field("specialAttackBuildingMaxDist", &PlayerDef::specialAttackBuildingMaxDist);
        f.Field("specialAttackBuildingDelay", &PlayerDef::specialAttackBuildingDelay);
        f.Field("specialAttackBuildingHeight", &PlayerDef::specialAttackBuildingHeight);
        f.Field("specialThrowFront", &PlayerDef::specialThrowFront);
        f.Field("specialThrowBackForce", &PlayerDef::specialThrowBackForce);
        f.Field("specialThrowFrontDelay", &PlayerDef::specialThrowFrontDelay);
        f.Field("specialThrowFrontForce", &PlayerDef::specialThrowFrontForce);
        f.Field("specialThrowFrontAddLenght", &PlayerDef::specialThrowFrontAddLenght);
        f.Field("specialThrowEjectChance", &PlayerDef::specialThrowEjectChance);
        f.Field("specialThrowEjectDelay", &PlayerDef::specialThrowEjectDelay);
        f.Field("specialThrowAutoEjectProtectionDelay", &PlayerDef::specialThrowAutoEjectProtectionDelay);
        f.Field("specialThrowEjectAllCount", &PlayerDef::specialThrowEjectAllCount);
        f.Field("specialThrowAround", &PlayerDef::specialThrowAround);
        f.Field("specialThrowAroundForce", &PlayerDef::specialThrowAroundForce);
        f.Field("specialThrowAroundAddLenght", &PlayerDef::specialThrowAroundAddLenght);
    }
};

/// Enemy tuning.
struct AiDef {
    engine::Ref<AI> template_;  // "template"; a spawner may name its own
    float moveActivationRadius = 0;
    float moveSpeed = 0;
    float hookMaxRadius = 0;
    float hookGetCloserSpeed = 0;
    float hookClosedDist = 0;
    float hitDamages = 0;
    float reHitDelay = 0;
    float joinSpring = 0;
    float joinDamper = 0;
    float joinMaxDist = 0;
    float joinTolerance = 0;
    glm::vec3 joinAnchor{0.0f};
    float joinConnectedAnchorYMin = 0;
    float joinConnectedAnchorYMax = 0;
    float autoEjectMinSpeed = 0;
    float deathAfterEjectDelay = 0;
    /// An enemy stands asleep until the player first comes closer than this (3D
    /// distance); awake, it chases within moveActivationRadius as usual. 0: awake
    /// from the start.
    float wakeRadius = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("template", &AiDef::template_);
        f.Field("moveActivationRadius", &AiDef::moveActivationRadius);
        f.Field("moveSpeed", &AiDef::moveSpeed);
        f.Field("hookMaxRadius", &AiDef::hookMaxRadius);
        f.Field("hookGetCloserSpeed", &AiDef::hookGetCloserSpeed);
        f.Field("hookClosedDist", &AiDef::hookClosedDist);
        f.Field("hitDamages", &AiDef::hitDamages);
        f.Field("reHitDelay", &AiDef::reHitDelay);
        f.Field("joinSpring", &AiDef::joinSpring);
        f.Field("joinDamper", &AiDef::joinDamper);
        f.Field("joinMaxDist", &AiDef::joinMaxDist);
        f.Field("joinTolerance", &AiDef::joinTolerance);
        f.Field("joinAnchor", &AiDef::joinAnchor);
        f.Field("joinConnectedAnchorYMin", &AiDef::joinConnectedAnchorYMin);
        f.Field("joinConnectedAnchorYMax", &AiDef::joinConnectedAnchorYMax);
        f.Field("autoEjectMinSpeed", &AiDef::autoEjectMinSpeed);
        f.Field("deathAfterEjectDelay", &AiDef::deathAfterEjectDelay);
        f.Field("wakeRadius", &AiDef::wakeRadius);
    }

    /// Checked when read: no radius, speed, spring or length is negative.
    void OnAfterDeserialize();
};

/// Building tuning.
struct BuildingDef {
    float aiHitDamagesPerSpeed = 0;
    float playerHitDamages = 0;
    float hitFxPerDamages = 0;
    engine::Ref<Varn::Toolkit::FX> destroyFx;
    float fallGravityMultiplier = 1;
    float transparentRatio = 0;
    std::vector<engine::Ref<Building>> randomBuildings;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("aiHitDamagesPerSpeed", &BuildingDef::aiHitDamagesPerSpeed);
        f.Field("playerHitDamages", &BuildingDef::playerHitDamages);
        f.Field("hitFxPerDamages", &BuildingDef::hitFxPerDamages);
        f.Field("destroyFx", &BuildingDef::destroyFx);
        f.Field("fallGravityMultiplier", &BuildingDef::fallGravityMultiplier);
        f.Field("transparentRatio", &BuildingDef::transparentRatio);
        f.Field("randomBuildings", &BuildingDef::randomBuildings);
    }
};

/// Ground tiles: their size and templates.
struct GroundGenerationDef {
    float tilesSize = 0;
    engine::Ref<GroundTileTemplate> tileTemplate;
    engine::Ref<engine::Object> finishTemplate;
    /// Put on the finish of a section that is not the level's last when sections are
    /// played in sequence (CoreDef.sectionsInSequence): a SectionGate in place of the
    /// win zone.
    engine::Ref<engine::Object> gateTemplate;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("tilesSize", &GroundGenerationDef::tilesSize);
        f.Field("tileTemplate", &GroundGenerationDef::tileTemplate);
        f.Field("finishTemplate", &GroundGenerationDef::finishTemplate);
        f.Field("gateTemplate", &GroundGenerationDef::gateTemplate);
    }
};

/// A section difficulty and its drawing weight.
struct DifficultyPoolElem : Varn::Toolkit::RandomPoolElement<int> {};

/// A range of consecutive level indices and how their levels are made.
struct LevelDef {
    int levelCount = 0;
    int sectionCount = 0;
    std::vector<DifficultyPoolElem> randomDiffPool;
    std::vector<DifficultyPoolElem> randomDiffPoolAlt;
    std::vector<engine::Ref<Section>> forcedSections;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("levelCount", &LevelDef::levelCount);
        f.Field("sectionCount", &LevelDef::sectionCount);
        f.Field("randomDiffPool", &LevelDef::randomDiffPool);
        f.Field("randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt);
        f.Field("forcedSections", &LevelDef::forcedSections);
    }
};

/// The run's coins: how much each event of a run earns, and the multiplier of the
/// run's gain that a watched video gives once per won run.
struct CoreCurrenciesDef {
    int currencyMultiplier = 0;
    /// Coins for each enemy killed, announced from the enemy.
    int killReward = 1;
    /// Coins for each building that collapses, announced from the building.
    int buildingReward = 3;
    /// Coins for winning level index 0, announced from the player...
    int levelReward = 10;
    /// ...plus this much per level index after it...
    int levelRewardPerLevel = 2;
    /// ...up to this (0: no cap).
    int levelRewardMax = 100;

    /// The completion reward of level index `levelIdx` (never negative).
    int LevelReward(std::int64_t levelIdx) const;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("currencyMultiplier", &CoreCurrenciesDef::currencyMultiplier);
        f.Field("killReward", &CoreCurrenciesDef::killReward);
        f.Field("buildingReward", &CoreCurrenciesDef::buildingReward);
        f.Field("levelReward", &CoreCurrenciesDef::levelReward);
        f.Field("levelRewardPerLevel", &CoreCurrenciesDef::levelRewardPerLevel);
        f.Field("levelRewardMax", &CoreCurrenciesDef::levelRewardMax);
    }
};

/// The root definition asset of a run.
class CoreDef {
public:
    PlayerDef player;
    AiDef ai;
    GroundGenerationDef ground;
    BuildingDef buildings;
    float resetComboDelay = 0;
    float sectionEndingDuration = 0.5f;
    float sectionTransitionDuration = 1;
    float maxReviveDuration = 5;
    CoreCurrenciesDef currencies;
    bool replaySameLevels = true;
    /// A level is played as all its sections in a row (each ends at a gate and the
    /// next one continues from it; the last one's finish wins). Off: the level is
    /// its first section, won at its finish.
    bool sectionsInSequence = false;
    std::vector<LevelDef> levels;
    engine::Ref<Section> initialSection;
    engine::Ref<Section> finalSection;
    std::vector<engine::Ref<Section>> sections;
    /// No enemy is spawned closer than this (on the ground plane) to a section's
    /// start tile: such spawn positions are skipped with a warning.
    float startClearRadius = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("player", &CoreDef::player);
        f.Field("ai", &CoreDef::ai);
        f.Field("ground", &CoreDef::ground);
        f.Field("buildings", &CoreDef::buildings);
        f.Field("resetComboDelay", &CoreDef::resetComboDelay);
        f.Field("sectionEndingDuration", &CoreDef::sectionEndingDuration);
        f.Field("sectionTransitionDuration", &CoreDef::sectionTransitionDuration);
        f.Field("maxReviveDuration", &CoreDef::maxReviveDuration);
        f.Field("currencies", &CoreDef::currencies);
        f.Field("replaySameLevels", &CoreDef::replaySameLevels);
        f.Field("sectionsInSequence", &CoreDef::sectionsInSequence);
        f.Field("levels", &CoreDef::levels);
        f.Field("initialSection", &CoreDef::initialSection);
        f.Field("finalSection", &CoreDef::finalSection);
        f.Field("sections", &CoreDef::sections);
        f.Field("startClearRadius", &CoreDef::startClearRadius);
    }

    /// Checked when read (so by the content check and by the game's load alike):
    /// throws with the problems of Validate.
    void OnAfterDeserialize();

    /// What the game needs to load and warm up a level: the references it draws
    /// from present, the lists it draws from not empty, and the numbers within what a
    /// run can play. Each problem is appended as "field: what is wrong".
    void Validate(std::vector<std::string>& errors) const;

    /// The level record of `levelIdx`: the last one whose range starts at or before
    /// it (ranges laid end to end from 0 in list order); the first for a negative
    /// index. The list must not be empty.
    const LevelDef& GetLevel(std::int64_t levelIdx) const;
};

/// A record with no fields that the application controller refers to.
class MetaDef {
public:
    template <class F>
    static void Reflect(F&)
    {}
};

extern template const engine::TypeInfo& engine::TypeOf<PlayerDef>();
extern template const engine::TypeInfo& engine::TypeOf<AiDef>();
extern template const engine::TypeInfo& engine::TypeOf<BuildingDef>();
extern template const engine::TypeInfo& engine::TypeOf<CoreDef>();
