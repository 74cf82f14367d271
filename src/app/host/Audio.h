#pragma once
#include <SDL.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/ui/Sound.h"

namespace ulvaro::app {

// Every sound of the game, synthesised: short tones for the effects and a
// looped tune for each of the three music tracks. Silent without a device.
class Audio final : public Sound {
public:

    // False (and silent from then on) when no audio device can be opened.
    bool open();
    ~Audio() override;

    void play(Cue cue) override;
    void setMusic(int track) override;
    void setSiren(bool on) override;
    void setWhine(float charge) override;
    void setAlarm(bool on) override;

    // What the game asked to hear, with or without a device, as JSON for the
    // --dump-ui file: each cue played so far, and the music, siren and whine now.
    std::string heardJson() const;

private:
    struct Voice {
        double freq, freqEnd;  // Hz, swept linearly over the voice
        double length, t;      // seconds
        float volume;
        int wave;              // 0 sine, 1 square, 2 noise
    };
    static void callback(void* self, Uint8* stream, int len);
    void mix(float* out, int frames);
    void add(Voice v);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    mutable std::mutex mutex_;
    std::map<Cue, int> played_;
    std::vector<Voice> voices_;
    int track_ = 0;
    double musicTime_ = 0;
    bool siren_ = false;
    double sirenTime_ = 0, sirenPhase_ = 0;
    float whine_ = -1;
    double whinePhase_ = 0;
    bool alarm_ = false;
    double alarmTime_ = 0, alarmPhase_ = 0;
    unsigned noise_ = 22222;
};

}  // namespace ulvaro::app
