// Fingers as the pointer: a tap presses a button once, whatever the frames;
// a second finger or a drag takes the press back; the touch script reads
// only well-formed gestures.
#include "app/host/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulvaro::app {
namespace {

// Takes x and y in pixels of the 400x300 test window and divides them down, since SDL reports
// touch positions as fractions of the window: 50, 30 becomes 0.125, 0.1.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 400;
    e.tfinger.y = y / 300;
    return e;
}

// One ImGui window of 400x300 with a button at its top left; counts its presses.
class TouchPointer : public testing::Test {
protected:
    // No ini file, so no window state carries over between runs. Asking for the font pixels builds
    // the atlas, which NewFrame needs when no renderer backend does it; the pixels themselves go
    // unused.
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {400, 300};
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // The events of one frame, then the frame.
    void frame(const std::vector<SDL_Event>& events = {}) {
        for (const SDL_Event& e : events) touch.event(e, 400, 300);
        ImGuiIO& io = ImGui::GetIO();
        // Clears the pointer before each frame, so a press or position ImGui sees can only come
        // from apply. That call must precede NewFrame, which turns the io state into clicks.
        io.MousePos = {-FLT_MAX, -FLT_MAX};
        io.MouseDown[0] = false;
        touch.apply(io, 16, false);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({400, 300});
        ImGui::Begin("screen", nullptr, ImGuiWindowFlags_NoDecoration);
        if (ImGui::Button("press", {100, 50})) ++presses;
        for (int i = 0; i < 40; ++i) ImGui::Text("line %d", i);  // enough to scroll
        scroll = ImGui::GetScrollY();
        ImGui::End();
        ImGui::EndFrame();
    }

    Touch touch;
    // Adds up over all frames of one test; gtest builds a new fixture for each test, so it starts
    // again at 0.
    int presses = 0;
    float scroll = 0;
};

TEST_F(TouchPointer, ATapPressesOnceEvenWithinOneFrame) {
    frame();
    // Down and up arrive together, yet ImGui needs to see the button held in one frame and
    // released in a later one. The empty frames after it leave time for that, and would also
    // reveal a second press.
    frame({finger(SDL_FINGERDOWN, 1, 50, 30), finger(SDL_FINGERUP, 1, 50, 30)});
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(presses, 1);
    frame({finger(SDL_FINGERDOWN, 1, 50, 30)});
    frame();
    frame({finger(SDL_FINGERUP, 1, 50, 30)});
    for (int i = 0; i < 4; ++i) frame();
    // The count is cumulative: one press from each tap.
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(touch.active());
}

TEST_F(TouchPointer, ASecondFingerOrADragTakesThePressBack) {
    frame();
    frame({finger(SDL_FINGERDOWN, 1, 50, 30)});
    frame({finger(SDL_FINGERDOWN, 2, 150, 30)});
    frame({finger(SDL_FINGERMOTION, 2, 250, 30)});
    frame({finger(SDL_FINGERUP, 1, 50, 30), finger(SDL_FINGERUP, 2, 250, 30)});
    frame();
    EXPECT_EQ(presses, 0);
    ImVec2 middle;
    EXPECT_FLOAT_EQ(touch.takePinch(middle), 2.0f);  // 100 apart, then 200
    // The first call took the factor with it, so with no new movement the next reads 1, meaning no
    // change.
    EXPECT_FLOAT_EQ(touch.takePinch(middle), 1.0f);

    // A finger that goes down on the button and moves up scrolls instead.
    frame({finger(SDL_FINGERDOWN, 3, 50, 200)});
    frame({finger(SDL_FINGERMOTION, 3, 50, 120)});
    frame({finger(SDL_FINGERMOTION, 3, 50, 40)});
    frame({finger(SDL_FINGERUP, 3, 50, 40)});
    frame();
    EXPECT_EQ(presses, 0);
    EXPECT_GT(scroll, 0);
}

TEST(TouchScript, ReadsGesturesAndNamesBadLines) {
    TouchScript ok;
    EXPECT_EQ(ok.parse("# a comment\n0.5 tap 10 20\n\n1 pinch 100 100 1.5\n2 drag 0 0 5 5 # up\n2.5 key left\n3 wait\n", "t"),
              std::nullopt);
    // Parsing alone plays nothing, so the gestures are all still to come.
    EXPECT_FALSE(ok.done());
    const std::pair<std::string, std::string> bad[] = {
        {"tap 1 2", "t:1: a line starts with its time in seconds"},
        {"1 tap 1", "t:1: tap needs 2 numbers"},
        {"1 swipe 1 2", "t:1: the gesture is tap, pinch, drag, key or wait, not 'swipe'"},
        {"1 key up", "t:1: key needs the name of a key: left, right, home or end"},
        {"1 key right now", "t:1: more than the gesture needs: 'now'"},
        {"2 tap 1 2\n1 tap 1 2", "t:2: times must not go backwards"},
        {"1 pinch 1 2 0", "t:1: a pinch's factor is from 0.05 to 20"},
        {"1 tap 1 2 3", "t:1: more than the gesture needs: '3'"},
        {"1 tap nan 2", "t:1: tap needs 2 numbers"},
        {"1 tap 1e9 2", "t:1: tap needs 2 numbers"},
    };
    for (const auto& [text, error] : bad) {
        TouchScript s;
        // A script wrongly accepted fails here too, because nullopt never equals a message.
        EXPECT_EQ(s.parse(text, "t"), error) << text;
    }
}

}  // namespace
}  // namespace ulvaro::app
