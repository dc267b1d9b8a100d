// Ogg Vorbis clips: the bytes of an .ogg file decoded as AudioClip::LoadFile decodes what it
// read (AudioClip::LoadOgg: one forward walk over the pages, the decoded size bounded). A clip that loads has a channel
// count, a rate and whole frames of samples in [-1, 1].
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tffuzz::CheckClipDecoder(engine::AudioClip::LoadOgg, data, size);
}
