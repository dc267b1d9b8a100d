// WAV clips: the bytes of a .wav file decoded as AudioClip::LoadFile decodes what it
// read (AudioClip::LoadWav). A clip that loads has a channel count, a rate and
// whole frames of samples in [-1, 1].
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
    return tffuzz::CheckClipDecoder(engine::AudioClip::LoadWav, data, size);
}
