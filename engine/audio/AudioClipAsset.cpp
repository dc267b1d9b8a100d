#include "engine/audio/AudioClipAsset.h"

#include <stdexcept>

#include "engine/assets/Assets.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::AudioClipAsset)

bool AudioClipAsset::IsInsideRoot(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

void AudioClipAsset::OnAfterDeserialize()
{
    if (!IsInsideRoot(file)) throw std::runtime_error("audio file \"" + file + "\" leaves the content folder");
    auto clip = std::make_shared<AudioClip>();
    std::string error;
    std::string root = Assets::ContentRoot();
    std::string full = root.empty() ? file : root + "/" + file;
    if (!AudioClip::LoadFile(full, *clip, &error))
        throw std::runtime_error("cannot load audio file \"" + file + "\": " + error);
    clip->name = file;
    clip_ = std::move(clip);
}

}  // namespace engine
