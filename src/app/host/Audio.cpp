/*
 * Makes the game's sound sample by sample inside SDL's audio callback. The public calls only
 * change state: play() queues short voices, and the setters switch the tune, siren, whine and
 * alarm. mix() then adds up whatever is active for each sample. SDL runs the callback on a thread
 * of its own, so the state the two sides share is guarded by mutex_. open() must succeed before
 * anything is heard, but without a device the cues are still counted for heardJson().
 */
#include "app/host/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/host/Host.h"

namespace ulvaro::app {

namespace {

constexpr double kTau = 6.283185307179586;

// Three calm tunes: MIDI note numbers, one per beat, 0 a rest.
constexpr int kTracks[3][16] = {
    {57, 60, 64, 60, 55, 59, 62, 59, 53, 57, 60, 57, 52, 55, 59, 55},
    {50, 0, 57, 53, 48, 0, 55, 52, 46, 0, 53, 50, 45, 0, 52, 49},
    {62, 64, 66, 69, 66, 64, 62, 0, 59, 62, 64, 66, 64, 62, 59, 0},
};
constexpr double kBeat[3] = {0.5, 0.6, 0.45};

// Equal temperament from note 69 at 440 Hz, doubling every 12 notes: 57 gives 220 Hz.
double noteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace

bool Audio::open() {
    hostQuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ulvaro: no sound (%s); playing silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Audio::callback;
    want.userdata = this;
    // With no changes allowed, SDL converts for the device itself, so mix() can count on mono
    // floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "ulvaro: no sound (%s); playing silent\n", SDL_GetError());
        return false;
    }
    rate_ = have.freq;
    // A device opens paused. Starting it only now means rate_ is set before mix() first divides by
    // it.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

Audio::~Audio() {
    // Closed while the members still exist, because the callback uses mutex_ and voices_.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void Audio::add(Voice v) {
    // Only mix() removes voices, so without a device they would pile up.
    if (device_ == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // At 32 voices a new one is dropped rather than an old one cut short.
    if (voices_.size() < 32) voices_.push_back(v);
}

void Audio::play(Cue cue) {
    {
        // The inner block releases the mutex before add() locks it again; std::mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        ++played_[cue];
    }
    switch (cue) {
        case Cue::Pulse: add({980, 980, 0.07, 0, 0.25f, 0}); break;
        case Cue::Alarm1: add({880, 880, 0.25, 0, 0.2f, 1}); break;   // heart rate: high, short
        case Cue::Alarm2: add({660, 620, 0.35, 0, 0.2f, 1}); break;   // saturation: middle, falling
        case Cue::Alarm3: add({520, 440, 0.45, 0, 0.2f, 1}); break;   // pressure: low, long
        case Cue::Compression: add({90, 50, 0.12, 0, 0.45f, 2}); break;
        case Cue::ChargeDone: add({1200, 1800, 0.3, 0, 0.2f, 0}); break;
        case Cue::Shock: add({300, 60, 0.35, 0, 0.5f, 2}); break;
        case Cue::Moan: add({220, 160, 0.9, 0, 0.25f, 0}); break;
        case Cue::Buy: add({700, 1400, 0.15, 0, 0.2f, 0}); break;  // a purchase: a short rising chime
        case Cue::BagClick:  // the valve of the bag: a dry click and a puff
            add({2400, 1800, 0.025, 0, 0.25f, 2});
            add({160, 120, 0.18, 0, 0.12f, 2});
            break;
    }
}

void Audio::setMusic(int track) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Setting the same track again leaves the tune running; only a change starts from the first
    // beat.
    if (track != track_) musicTime_ = 0;
    track_ = track;
}

void Audio::setSiren(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    siren_ = on;
}

// A negative charge silences the whine. From 0 to 1 it raises the pitch from 350 to 2050 Hz, so
// 0.5 sounds at 1200 Hz.
void Audio::setWhine(float charge) {
    std::lock_guard<std::mutex> lock(mutex_);
    whine_ = charge;
}

void Audio::setAlarm(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only switching from off to on restarts the pattern, so repeated calls do not hold it at its
    // first tone.
    if (on && !alarm_) alarmTime_ = 0;
    alarm_ = on;
}

std::string Audio::heardJson() const {
    // Indexed by the cue's numeric value, so the order must follow the Cue enum.
    static const char* const names[] = {"Pulse",       "Alarm1", "Alarm2", "Alarm3", "Compression",
                                        "ChargeDone", "Shock",  "Moan",   "Buy",    "BagClick"};
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out = "{\"music\": " + std::to_string(track_) + ", \"siren\": " + (siren_ ? "true" : "false") +
                      ", \"whine\": " + std::to_string(whine_ < 0 ? -1 : static_cast<int>(std::lround(whine_ * 100))) +
                      ", \"alarm\": " + (alarm_ ? "true" : "false") + ", \"played\": {";
    bool first = true;
    for (const auto& [cue, n] : played_) {
        out += std::string(first ? "" : ", ") + "\"" + names[static_cast<int>(cue)] + "\": " + std::to_string(n);
        first = false;
    }
    return out + "}}";
}

void Audio::callback(void* self, Uint8* stream, int len) {
    static_cast<Audio*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void Audio::mix(float* out, int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    const double dt = 1.0 / rate_;
    for (int i = 0; i < frames; ++i) {
        double s = 0;
        for (Voice& v : voices_) {
            const double k = v.t / v.length;
            const double f = v.freq + (v.freqEnd - v.freq) * k;
            // Rises over the first 5 ms to avoid a click, then fades linearly: halfway through a
            // Pulse, env is 0.5.
            const double env = std::min(1.0, v.t / 0.005) * (1.0 - k);
            double w;
            if (v.wave == 2) {
                // A linear congruential step; unsigned overflow simply wraps. The next line takes
                // 15 of the upper bits and maps 0..32767 to about -1..1.
                noise_ = noise_ * 1103515245u + 12345u;
                w = ((noise_ >> 16) & 0x7FFF) / 16384.0 - 1.0;
                w = 0.5 * w + 0.5 * std::sin(kTau * f * v.t);
            } else {
                w = std::sin(kTau * f * v.t);
                if (v.wave == 1) w = w >= 0 ? 0.6 : -0.6;
            }
            s += w * env * v.volume;
            v.t += dt;
        }
        if (track_ >= 1 && track_ <= 3) {
            const double beat = kBeat[track_ - 1];
            const auto n = static_cast<long>(musicTime_ / beat);
            // At 4.2 s into the first tune, n is 8, the note is 53 and inBeat is 0.2 s, which has
            // decayed to about 0.55.
            const int note = kTracks[track_ - 1][n % 16];
            const double inBeat = musicTime_ - static_cast<double>(n) * beat;
            if (note != 0) s += 0.06 * std::sin(kTau * noteHz(note) * musicTime_) * std::exp(-3.0 * inBeat);
            musicTime_ += dt;
        }
        if (siren_) {
            // Two tones, hi and lo, each 0.65 s, glided into each other.
            const double cycle = std::fmod(sirenTime_, 1.3) / 1.3;
            const double tri = cycle < 0.5 ? cycle * 2 : 2 - cycle * 2;
            // The clamp holds 650 Hz while tri is below 0.4 and 950 Hz above 0.6, gliding in
            // between. Adding up the phase keeps the wave continuous while the frequency moves.
            sirenPhase_ += kTau * (650.0 + 300.0 * std::clamp((tri - 0.4) * 5.0, 0.0, 1.0)) * dt;
            s += 0.035 * std::sin(sirenPhase_);
            sirenTime_ += dt;
        }
        if (whine_ >= 0) {
            whinePhase_ += kTau * (350.0 + 1700.0 * std::min(1.0, static_cast<double>(whine_))) * dt;
            s += 0.04 * std::sin(whinePhase_);
        }
        if (alarm_) {
            // A monitor's alarm, unlike any beat of the pulse: three rising
            // triangle tones (660, 880, 990 Hz), then a pause; every 1.6 s.
            const double at = std::fmod(alarmTime_, 1.6);
            // Slots of 0.16 s, each sounding for 0.13 s: at 0.35 s the slot is 2 and 0.03 s old,
            // so 990 Hz plays.
            const int tone = static_cast<int>(at / 0.16);
            if (tone < 3 && at - tone * 0.16 < 0.13) {
                static const double hz[] = {660, 880, 990};
                alarmPhase_ += hz[tone] * dt;
                // This phase counts cycles, not radians. Its fraction draws the triangle: -1 at 0,
                // 1 at 0.5, back to -1 at 1.
                const double p = alarmPhase_ - std::floor(alarmPhase_);
                s += 0.12 * (p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
            }
            alarmTime_ += dt;
        }
        out[i] = static_cast<float>(std::clamp(s, -1.0, 1.0));
    }
    std::erase_if(voices_, [](const Voice& v) { return v.t >= v.length; });
}

}  // namespace ulvaro::app
