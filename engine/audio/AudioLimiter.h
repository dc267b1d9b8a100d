#pragma once
// AudioLimiter: the soft limiter on the master sum.
//
// Many effects at once add up past full scale; a plain clamp would flatten them into
// a harsh square. The limiter follows the peak of each frame (all channels linked, so
// the stereo image stays put) with an instant attack and an exponential release, and
// scales the frame so that its peak follows a soft knee:
//
//   level <= knee:  unchanged
//   level >  knee:  knee + (ceiling - knee) * tanh((level - knee) / (ceiling - knee))
//
// The curve meets the straight line smoothly at the knee and approaches the ceiling
// without reaching it, so every sample leaves within [-ceiling, ceiling] (at most 1).
// Below the knee a signal passes unchanged once the release of an earlier peak has
// faded. Non-finite samples are replaced by silence. Process allocates nothing.
namespace engine {

class AudioLimiter {
public:
    /// Linear level where gain reduction starts (0 <= knee < ceiling).
    float knee = 0.5f;
    /// Linear level the output stays under (0 < ceiling <= 1).
    float ceiling = 0.98f;
    /// Seconds for the gain to recover by a factor of e after a peak.
    float release = 0.15f;

    /// Limits `frames` interleaved frames of `channels` channels in place.
    void Process(float* samples, int frames, int channels, int rate);
    /// The gain applied to the last frame (1: no reduction).
    float LastGain() const { return lastGain_; }
    /// Forgets the followed peak.
    void Reset();

    /// The knee curve for a peak `level` >= 0, with the parameters made valid.
    float Curve(float level) const;

private:
    float envelope_ = 0.0f;
    float lastGain_ = 1.0f;
};

}  // namespace engine
