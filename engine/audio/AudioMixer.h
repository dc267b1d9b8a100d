#pragma once
// AudioMixer: the tree of mixer groups every source plays through.
//
// The default tree is Master → SFX, Music, with the exposed volume parameters
// "MasterVolume", "SFXVolume" and "MusicVolume" in decibels (0 dB: unity; -80 dB or
// less: silence). Each group also has a level (dB, 0 by default): the authored fader
// that the exposed parameter switches on and off, so a game can keep its music below
// its effects and its master below full scale (headroom) while the settings only ever
// write 0 dB or silence. A group's effective gain is the product of the linear gains
// of its parameter and its level, from it up to Master. The tree is a process-wide
// registry; Reset restores the default.
#include <string>
#include <vector>

namespace engine {

class AudioMixer {
public:
    /// Dropped to silence at or below this level.
    static constexpr float kSilenceDb = -80.0f;

    /// Sets an exposed parameter (dB). False when no group exposes that name.
    static bool SetFloat(const std::string& parameter, float db);
    /// Reads an exposed parameter (dB). False when no group exposes that name.
    static bool GetFloat(const std::string& parameter, float& db);

    /// Adds a group under `parent` ("" for a root) exposing `parameter` at 0 dB.
    /// False when the name is taken or the parent is unknown.
    static bool AddGroup(const std::string& name, const std::string& parent, const std::string& parameter);
    static bool HasGroup(const std::string& name);
    /// Sets a group's level (dB). False when there is no such group.
    static bool SetLevel(const std::string& group, float db);
    /// A group's level (dB); 0 for an unknown group.
    static float GetLevel(const std::string& group);
    /// Linear gain of a group, times every group above it. An empty or unknown
    /// name plays through Master.
    static float EffectiveGain(const std::string& group);

    /// Back to the default tree at 0 dB.
    static void Reset();

    /// 10^(dB/20), with kSilenceDb or less read as 0.
    static float DbToLinear(float db);
};

}  // namespace engine
