// Ogg Vorbis clips: the bytes of an .ogg file decoded as AudioClip::LoadFile decodes what it
// read (AudioClip::LoadOgg: one forward walk over the pages, the decoded size bounded). A clip that loads has a channel
// count, a rate and whole frames of samples in [-1, 1].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AudioClip clip;
    std::string error;
    if (engine::AudioClip::LoadOgg(data, size, clip, &error)) {
        if (clip.channels <= 0 || clip.frequency <= 0 ||
            clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0)
            __builtin_trap();
        for (float s : clip.samples)
            if (!(std::fabs(s) <= 1.0f)) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
