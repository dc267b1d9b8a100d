/*
 * Keeps the groups in one static vector where each entry names its parent by index. Lookups are
 * linear searches by group name or exposed parameter, and EffectiveGain follows the parent indices
 * upwards, multiplying as it goes.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace engine {

namespace {
struct Group {
    std::string name;
    // Index into Groups(), -1 for a root. It stays valid because groups are only appended, or
    // replaced all together by Reset.
    int parent = -1;
    std::string parameter;
    float db = 0.0f;
    float level = 0.0f;
};

std::vector<Group> DefaultTree()
{
    return {{"Master", -1, "MasterVolume", 0.0f, 0.0f},
            {"SFX", 0, "SFXVolume", 0.0f, 0.0f},
            {"Music", 0, "MusicVolume", 0.0f, 0.0f}};
}

std::vector<Group>& Groups()
{
    static std::vector<Group> groups = DefaultTree();
    return groups;
}

int Find(const std::string& name)
{
    const auto& g = Groups();
    for (std::size_t i = 0; i < g.size(); ++i)
        if (g[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer lasts only until AddGroup or Reset changes the vector, so use it at once. When two
// groups share a parameter, the first added is found.
Group* ByParameter(const std::string& parameter)
{
    for (Group& g : Groups())
        if (!g.parameter.empty() && g.parameter == parameter) return &g;
    return nullptr;
}
}  // namespace

float AudioMixer::DbToLinear(float db)
{
    // Negated so that NaN also gives 0. For example -80 gives 0, and -20 gives 10^-1 = 0.1.
    if (!(db > kSilenceDb)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

bool AudioMixer::SetFloat(const std::string& parameter, float db)
{
    Group* g = ByParameter(parameter);
    if (!g) return false;
    g->db = db;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& db)
{
    Group* g = ByParameter(parameter);
    if (!g) return false;
    db = g->db;
    return true;
}

bool AudioMixer::AddGroup(const std::string& name, const std::string& parent, const std::string& parameter)
{
    if (name.empty() || Find(name) >= 0) return false;
    int p = -1;
    if (!parent.empty()) {
        p = Find(parent);
        // The parent must already be in the vector, so its index is lower than the child's and no
        // cycle can form.
        if (p < 0) return false;
    }
    Groups().push_back({name, p, parameter, 0.0f, 0.0f});
    return true;
}

bool AudioMixer::HasGroup(const std::string& name)
{
    return Find(name) >= 0;
}

bool AudioMixer::SetLevel(const std::string& group, float db)
{
    const int i = Find(group);
    if (i < 0) return false;
    Groups()[static_cast<std::size_t>(i)].level = db;
    return true;
}

float AudioMixer::GetLevel(const std::string& group)
{
    const int i = Find(group);
    return i < 0 ? 0.0f : Groups()[static_cast<std::size_t>(i)].level;
}

float AudioMixer::EffectiveGain(const std::string& group)
{
    int i = group.empty() ? -1 : Find(group);
    if (i < 0) i = Find("Master");
    float gain = 1.0f;
    const auto& g = Groups();
    // Music at level -12 under Master at -3, both parameters at 0, gives about 0.251 * 0.708 =
    // 0.178. The guard limits the walk to one step per group.
    for (int guard = 0; i >= 0 && guard < static_cast<int>(g.size()); ++guard) {
        const Group& group = g[static_cast<std::size_t>(i)];
        gain *= DbToLinear(group.db) * DbToLinear(group.level);
        i = group.parent;
    }
    return gain;
}

void AudioMixer::Reset()
{
    Groups() = DefaultTree();
}

}  // namespace engine
