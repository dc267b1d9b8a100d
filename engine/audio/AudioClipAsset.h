#pragma once
// AudioClipAsset: a sound authored as content.
//
//     {"$type": "AudioClipAsset", "file": "audio/hit.wav"}
//
// The file (.wav or .ogg) is named under the content root and may not leave it.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class AudioClipAsset {
public:
    std::string file;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("file", &AudioClipAsset::file);
    }

    /// Loads the file; throws with the reason when it cannot.
    void OnAfterDeserialize();

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }

private:
    std::shared_ptr<const AudioClip> clip_;
};

}  // namespace engine
