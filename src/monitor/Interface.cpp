#include "monitor/Interface.h"

namespace ulvaro {

void Interface::Start() {}
void Interface::ECG() {}
void Interface::ECGsmall() {}
void Interface::ECGbig() {}
void Interface::Rhytm02() {}
void Interface::Rhytm05() {}
void Interface::Rhytm1() {}
void Interface::RhytmA() {}
void Interface::RhytmB() {}
void Interface::RhytmC() {}
void Interface::RhytmD() {}
void Interface::RhytmE() {}
void Interface::Alarm1F() {}
void Interface::Alarm2F() {}
void Interface::Alarm3F() {}
void Interface::Pressure() {}
void Interface::Breath() {}
void Interface::BeatDetector() {}

}  // namespace ulvaro
