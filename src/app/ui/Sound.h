#pragma once

namespace ulvaro::app {

// What the views ask to hear; each host plays it its own way.
class Sound {
public:
    enum class Cue { Pulse, Alarm1, Alarm2, Alarm3, Compression, ChargeDone, Shock, Moan, Buy, BagClick };

    virtual ~Sound() = default;
    virtual void play(Cue cue) = 0;
    // 0 stops the music; 1 to 3 loop that track.
    virtual void setMusic(int track) = 0;
    // The siren of the drive to hospital, quiet under the rest.
    virtual void setSiren(bool on) = 0;
    // The whine of the defibrillator charging, rising with the charge (0 to 1); below 0 none.
    virtual void setWhine(float charge) = 0;
    // The monitor's alarm tone, repeating while an alarm shows.
    virtual void setAlarm(bool on) = 0;
};

}  // namespace ulvaro::app
