/*
 * Renders short mono sounds by summing layers into one float buffer and levelling the result. Each
 * Add computes its layer sample by sample as gain times envelope times source, and adds it to
 * whatever the mix already holds, so layers may overlap. Tones take their source from WaveAt,
 * while noise layers filter the output of one generator whose state runs on from layer to layer,
 * so the order of noise layers affects the samples. Finish comes last: it takes the buffer away,
 * and later Add calls find no room and do nothing.
 */
#include "content/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"

namespace Skarn::Content {
namespace {

constexpr float SampleRate = static_cast<float>(Platform::AudioClip::SampleRate);
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
// Harmonics never reach past this, well under the Nyquist frequency, so no partial folds back.
constexpr float HarmonicCeilingHz = 12000.0f;

// Rounds to the nearest sample: at 44100 samples per second, 0.003 s is 132.3 and gives 132.
int SampleIndex(float seconds) { return static_cast<int>(std::lround(seconds * SampleRate)); }

// The clamp lets callers pass a time ratio that runs past 1: the curve then holds at 1. It gives 0
// at 0, 0.5 at 0.5 and 1 at 1, with a flat slope at both ends.
float HalfCosineRise(float x) { return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * std::clamp(x, 0.0f, 1.0f)); }

// Envelope value at sample i of a layer of n samples.
float EnvelopeAt(const Synthesizer::Envelope& e, int i, int n) {
    const float t = static_cast<float>(i) / SampleRate;
    // Attack, decay and release are multiplied together, so a layer too short to hold them in turn
    // still gets a continuous curve. An Attack of 0 starts at full level, and the decay counts
    // only from the end of the attack.
    float v = e.Attack > 0.0f ? HalfCosineRise(t / e.Attack) : 1.0f;
    if (e.Decay > 0.0f) v *= std::exp(-std::max(0.0f, t - e.Attack) / e.Decay);
    const float left = static_cast<float>(n - 1 - i) / SampleRate;
    if (e.Release > 0.0f) v *= HalfCosineRise(left / e.Release);
    // Pins both end samples to 0 even when Attack or Release is 0.
    if (i == 0 || i == n - 1) v = 0.0f;
    return v;
}

// One sample of the wave at phase (radians) and fundamental frequency hz: sums of sine partials below
// limitHz, each partial faded out over the last quarter below the limit so sweeps stay smooth.
float WaveAt(Synthesizer::Wave shape, float phase, float hz, float limitHz) {
    const float first = std::sin(phase);
    if (shape == Synthesizer::Wave::Sine) return first;
    // sin(k phase) by the recurrence sin(k x) = 2 cos(x) sin((k - 1) x) - sin((k - 2) x): one sine and
    // one cosine per sample instead of one sine per partial.
    const float twoCos = 2.0f * std::cos(phase);
    float previous = 0.0f;  // sin((k - 1) phase)
    float current = first;  // sin(k phase)
    float sum = 0.0f;
    // Needs hz above 0, since k * hz must grow past the limit for the loop to end. With a limit of
    // 12000 the fade is 1 up to 9000 Hz, 0.5 at 10500 Hz and 0 at the limit.
    for (int k = 1; static_cast<float>(k) * hz < limitHz; ++k) {
        const float fade = std::clamp((limitHz - static_cast<float>(k) * hz) / (0.25f * limitHz), 0.0f, 1.0f);
        const auto kf = static_cast<float>(k);
        switch (shape) {
        case Synthesizer::Wave::Square:
            if (k % 2 == 1) sum += fade * current / kf;
            break;
        case Synthesizer::Wave::Triangle:
            // Odd partials alternate in sign: k / 2 is 0, 1, 2 for k = 1, 3, 5, which gives +, -,
            // +.
            if (k % 2 == 1) sum += fade * ((k / 2) % 2 == 0 ? 1.0f : -1.0f) * current / (kf * kf);
            break;
        case Synthesizer::Wave::Saw:
            sum += fade * ((k % 2 == 1) ? 1.0f : -1.0f) * current / kf;
            break;
        case Synthesizer::Wave::Sine:
            break;
        }
        // The recurrence has to step through every k, including the even ones that Square and
        // Triangle leave out.
        const float next = twoCos * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}

} // namespace

// At least two samples are kept even for a length of 0, because Finish reads the first and the
// last. A zero seed is replaced because xorshift would stay at 0 forever.
Synthesizer::Synthesizer(float lengthSeconds, std::uint32_t seed)
    : _mix(static_cast<std::size_t>(std::max(2, SampleIndex(lengthSeconds))), 0.0f), _state(seed != 0 ? seed : 0x9e3779b9u) {}

float Synthesizer::NextNoise() {
    // xorshift32: small, fast and the same everywhere.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // The top 24 bits fit a float exactly: dividing by 2^23 gives [0, 2), and subtracting 1
    // centres it.
    return static_cast<float>(_state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void Synthesizer::Add(const Tone& tone) {
    const int first = SampleIndex(tone.Start);
    // A layer running past the end is shortened, and its sweep and release are fitted to the
    // shorter length. In a 1 s mix, Start 0.9 and Length 0.5 leave 4410 samples.
    const int n = std::min(SampleIndex(tone.Length), static_cast<int>(_mix.size()) - first);
    // With fewer than two samples, progress would divide by zero.
    if (n < 2 || first < 0) return;
    const float ratio = tone.EndHz / tone.StartHz;
    const float limitHz = std::min(tone.MaxHarmonicHz, HarmonicCeilingHz);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(n - 1);
        // Equal times give equal pitch ratios: 440 to 880 Hz passes about 622 Hz halfway. Both
        // frequencies must be positive.
        float hz = tone.StartHz * std::pow(ratio, progress);
        if (tone.Vibrato > 0.0f) {
            hz *= 1.0f + tone.Vibrato * std::sin(TwoPi * tone.VibratoHz * static_cast<float>(i) / SampleRate);
        }
        _mix[static_cast<std::size_t>(first + i)] += tone.Gain * EnvelopeAt(tone.Amplitude, i, n) * WaveAt(tone.Oscillator, phase, hz, limitHz);
        // Phase is accumulated from the current frequency, so a sweep or vibrato never makes the
        // wave jump. Wrapping at a full turn keeps float precision and suits the partials, which
        // are whole multiples.
        phase = std::fmod(phase + TwoPi * hz / SampleRate, TwoPi);
    }
}

void Synthesizer::Add(const Noise& noise) {
    const int first = SampleIndex(noise.Start);
    const int n = std::min(SampleIndex(noise.Length), static_cast<int>(_mix.size()) - first);
    if (n < 2 || first < 0) return;
    const float ratio = noise.EndCutoffHz / noise.StartCutoffHz;
    float stage = 0.0f;  // two one-pole stages: 12 dB per octave above the cutoff
    float low = 0.0f;
    float dc = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(n - 1);
        const float cutoff = noise.StartCutoffHz * std::pow(ratio, progress);
        // One-pole coefficient for the current cutoff: 2000 Hz gives about 0.25, so each stage
        // moves a quarter of the way to its input per sample.
        const float a = 1.0f - std::exp(-TwoPi * cutoff / SampleRate);
        stage += a * (NextNoise() - stage);
        low += a * (stage - low);
        dc += 0.002f * (low - dc);  // keeps the filtered noise centred on zero
        _mix[static_cast<std::size_t>(first + i)] += noise.Gain * EnvelopeAt(noise.Amplitude, i, n) * (low - dc);
    }
}

float Synthesizer::Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

float Synthesizer::Loudness(const std::vector<float>& samples) {
    const int window = std::min(static_cast<int>(samples.size()), SampleIndex(LoudnessWindow));
    if (window <= 0) return 0.0f;
    // A full window is 2205 samples and the hop 220. The minimum of 1 keeps the loop moving when
    // the window is under ten samples.
    const int hop = std::max(1, window / 10);
    double loudest = 0.0;
    for (int start = 0; start + window <= static_cast<int>(samples.size()); start += hop) {
        double sum = 0.0;
        for (int i = start; i < start + window; ++i) sum += double(samples[static_cast<std::size_t>(i)]) * samples[static_cast<std::size_t>(i)];
        loudest = std::max(loudest, sum / window);
    }
    return static_cast<float>(std::sqrt(loudest));
}

std::vector<float> Synthesizer::Finish(float targetLoudness, float peakCeiling) {
    std::vector<float> out = std::move(_mix);
    _mix.clear();
    const int n = static_cast<int>(out.size());
    // Capped at half the sound so the two fades never overlap.
    const int fade = std::min(SampleIndex(EdgeFade), n / 2);
    for (int i = 0; i < fade; ++i) {
        const float g = HalfCosineRise(static_cast<float>(i) / static_cast<float>(fade));
        out[static_cast<std::size_t>(i)] *= g;
        out[static_cast<std::size_t>(n - 1 - i)] *= g;
    }
    out.front() = 0.0f;
    out.back() = 0.0f;
    // Measured after the fades, so the gain fits the samples that are handed out.
    const float loudness = Loudness(out);
    const float peak = Peak(out);
    if (loudness > 0.0f && peak > 0.0f) {
        // The smaller gain wins. For target 0.12 and ceiling 0.5, loudness 0.3 with peak 0.9 gives
        // 0.4, but with peak 1.5 it gives 0.333 and a loudness of 0.1. A silent mix skips this and
        // its division by zero.
        const float gain = std::min(targetLoudness / loudness, peakCeiling / peak);
        for (float& s : out) s *= gain;
    }
    return out;
}

} // namespace Skarn::Content
