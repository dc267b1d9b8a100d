/*
 * Turns the deserialized file name into a shared clip, throwing when the path leaves the content
 * root, the load fails or the clip has no samples.
 */
#include "engine/audio/AudioClipAsset.h"

#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::AudioClipAsset)

void AudioClipAsset::OnAfterDeserialize()
{
    if (!Assets::IsInsideContentRoot(file))
        throw std::runtime_error("audio file \"" + file + "\" leaves the content folder");
    auto clip = std::make_shared<AudioClip>();
    std::string error;
    std::string root = Assets::ContentRoot();
    std::string full = root.empty() ? file : root + "/" + file;
    // The loader's error already names the file as it was resolved.
    if (!AudioClip::LoadFile(full, *clip, &error)) throw std::runtime_error("cannot load " + error);
    if (clip->samples.empty()) throw std::runtime_error("audio file \"" + file + "\" holds no sound");
    clip->name = file;
    // Assigned last, so a throw above leaves clip_ as it was, never pointing at a half-loaded
    // clip.
    clip_ = std::move(clip);
}

}  // namespace engine
