#pragma once
#include <cstdint>
#include <vector>

namespace Skarn::Content {

// A small deterministic sound generator: tones (band-limited oscillators with exponential pitch sweeps)
// and filtered noise, each under its own envelope, are mixed into a mono buffer of fixed length at
// 44100 samples per second; Finish matches the loudness, fades the ends and hands the samples over.
// The same seed and the same layers give the same samples, bit for bit, on every run.
class Synthesizer {
public:
    enum class Wave { Sine, Triangle, Square, Saw };

    // Rises from 0 over Attack seconds (half a cosine), then falls as exp(-t / Decay) (Decay <= 0: holds),
    // and the last Release seconds of the layer fade to exactly 0 (half a cosine).
    struct Envelope {
        float Attack = 0.002f;
        float Decay = 0.0f;
        float Release = 0.01f;
    };

    struct Tone {
        Wave Oscillator = Wave::Sine;
        float StartHz = 440.0f;
        float EndHz = 440.0f;  // reached at the end of the layer, exponentially
        float Start = 0.0f;    // seconds into the sound
        float Length = 0.1f;   // seconds
        float Gain = 1.0f;
        Envelope Amplitude = {};
        float Vibrato = 0.0f;  // depth as a fraction of the frequency, at VibratoHz
        float VibratoHz = 0.0f;
        float MaxHarmonicHz = 12000.0f;  // partials of Triangle, Square and Saw stop below this
    };

    struct Noise {
        float Start = 0.0f;
        float Length = 0.1f;
        float Gain = 1.0f;
        float StartCutoffHz = 2000.0f;  // two-pole low-pass, swept exponentially over the layer
        float EndCutoffHz = 2000.0f;
        Envelope Amplitude = {};
    };

    // Loudness is the RMS of the loudest LoudnessWindow seconds.
    static constexpr float LoudnessWindow = 0.05f;
    // Every finished sound fades in and out over this many seconds, so it starts and ends at exactly 0.
    static constexpr float EdgeFade = 0.003f;

    Synthesizer(float lengthSeconds, std::uint32_t seed);

    void Add(const Tone& tone);
    void Add(const Noise& noise);

    // Scales the mix so its loudness is targetLoudness, or less where the peak would pass peakCeiling,
    // then fades the ends. The synthesizer is empty afterwards.
    std::vector<float> Finish(float targetLoudness, float peakCeiling);

    // The RMS of the loudest window of LoudnessWindow seconds (hops of a tenth of it).
    static float Loudness(const std::vector<float>& samples);
    static float Peak(const std::vector<float>& samples);

private:
    float NextNoise();  // uniform in [-1, 1)

    std::vector<float> _mix;
    std::uint32_t _state;
};

} // namespace Skarn::Content
