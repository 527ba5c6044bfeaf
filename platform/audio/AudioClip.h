#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// A sound held in memory: mono samples in [-1, 1] at SampleRate samples per second. Made once (loaded or
// synthesised) and shared by reference; the audio device prepares its own copy on first use.
class AudioClip {
public:
    static constexpr int SampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& GetName() const { return _name; }
    const std::vector<float>& Samples() const { return _samples; }
    float LengthSeconds() const { return static_cast<float>(_samples.size()) / static_cast<float>(SampleRate); }
    // Unique per clip made in this process: devices key their prepared copies by it, never by address.
    std::uint64_t Id() const { return _id; }

    // How many times this clip reached the device (one-shots and voice starts); requests dropped by the
    // global pause do not count.
    long long TimesPlayed() const { return _timesPlayed; }
    void CountPlay() const { ++_timesPlayed; }

private:
    std::string _name;
    std::vector<float> _samples;
    std::uint64_t _id;
    mutable long long _timesPlayed = 0;
};

} // namespace Platform
