#pragma once
#include <SDL.h>

#include <mutex>
#include <vector>

namespace ulvaro::app {

// Every sound of the game, synthesised: short tones for the effects and a
// looped tune for each of the three music tracks. Silent without a device.
class Audio {
public:
    enum class Cue { Pulse, Alarm1, Alarm2, Alarm3, Compression, ChargeDone, Shock, Moan, Buy };

    // False (and silent from then on) when no audio device can be opened.
    bool open();
    ~Audio();

    void play(Cue cue);
    // 0 stops the music; 1 to 3 loop that track.
    void setMusic(int track);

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
    std::mutex mutex_;
    std::vector<Voice> voices_;
    int track_ = 0;
    double musicTime_ = 0;
    unsigned noise_ = 22222;
};

}  // namespace ulvaro::app
