#include "platform/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulvaro {
namespace {

struct Call {
    std::string name;
    Micros at;
    bool operator==(const Call&) const = default;
};

struct SchedulerTest : ::testing::Test {
    Scheduler s;
    std::vector<Call> calls;
    Scheduler::Callback note(std::string name) {
        return [this, name] { calls.push_back({name, s.nowMicros()}); };
    }
};

TEST_F(SchedulerTest, RunsInTimeOrderWithTiesInSchedulingOrder) {
    s.after(0.3, note("c"));
    s.after(0.1, note("a"));
    s.after(0.1, note("b"));
    s.repeat(0.1, 0.1, note("d"));
    s.advance(0.35);
    const std::vector<Call> want = {{"a", 100000}, {"b", 100000}, {"d", 100000},
                                    {"d", 200000}, {"c", 300000}, {"d", 300000}};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(s.nowMicros(), 350000);
}

TEST_F(SchedulerTest, RepeatHonoursFirstDelayAndPeriod) {
    s.repeat(0.3, 0.5, note("r"));
    s.advance(1.5);
    const std::vector<Call> want = {{"r", 300000}, {"r", 800000}, {"r", 1300000}};
    EXPECT_EQ(calls, want);
}

TEST_F(SchedulerTest, CallbackSchedulingMoreIsHonouredInTheSameAdvance) {
    s.after(0.1, [this] {
        note("first")();
        s.after(0.05, note("later"));
        s.after(0, note("now"));
    });
    s.advance(1.0);
    const std::vector<Call> want = {{"first", 100000}, {"now", 100000}, {"later", 150000}};
    EXPECT_EQ(calls, want);
}

// A callback keeps running after it grows or drops the schedule; its own
// captures must stay valid (a scene load drops the schedule from inside a tick).
TEST_F(SchedulerTest, RunningCallbackSurvivesGrowthAndClear) {
    s.repeat(0, 1, [this] {  // small enough to live inside the callback object
        for (int i = 0; i < 100; ++i) s.after(10, [] {});
        calls.push_back({"grow", s.nowMicros()});
    });
    const std::string tag(64, 'x');  // too big for that: lives on the heap
    s.repeat(0.5, 1, [this, tag] {
        s.clear();
        calls.push_back({tag, s.nowMicros()});
    });
    s.advance(0.6);
    const std::vector<Call> want = {{"grow", 0}, {tag, 0}};  // the new schedule's time starts at 0
    EXPECT_EQ(calls, want);
    EXPECT_EQ(s.pending(), 0u);
    s.advance(5);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SchedulerTest, SpeedChangeInsideAdvanceScalesTheRest) {
    s.repeat(0, 0.5, note("tick"));
    s.after(0.1, [this] { s.setSpeed(2); });
    s.advance(1.0);  // 0.1 s at speed 1, then 0.9 s real = 1.8 s game
    EXPECT_EQ(s.nowMicros(), 1900000);
    EXPECT_EQ(calls.size(), 4u);  // 0, 0.5, 1.0, 1.5
}

TEST_F(SchedulerTest, SpeedZeroStopsGameTime) {
    s.repeat(0, 0.1, note("tick"));
    s.after(0.25, [this] { s.setSpeed(0); });
    s.advance(1.0);
    EXPECT_EQ(s.nowMicros(), 250000);
    EXPECT_EQ(calls.size(), 3u);
    s.advance(10.0);
    EXPECT_EQ(s.nowMicros(), 250000);
    EXPECT_EQ(calls.size(), 3u);

    Scheduler stopped;
    stopped.setSpeed(0);
    bool ran = false;
    stopped.after(0, [&] { ran = true; });
    stopped.advance(1.0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(stopped.nowMicros(), 0);
}

// A pause given by one of the calls due at an instant holds back the rest of
// that instant; on resuming they run first, still in scheduling order.
TEST_F(SchedulerTest, PauseInsideAnInstantLeavesItsRestForTheResume) {
    s.repeat(0.1, 0.1, note("a"));
    s.after(0.1, [this] {
        note("pause")();
        s.setSpeed(0);
    });
    s.after(0.1, note("b"));
    s.after(0.15, note("c"));
    s.advance(1.0);
    EXPECT_EQ(s.nowMicros(), 100000);
    EXPECT_EQ(s.pending(), 3u);
    s.setSpeed(1);
    s.advance(0.1);
    const std::vector<Call> want = {{"a", 100000}, {"pause", 100000}, {"b", 100000}, {"c", 150000}, {"a", 200000}};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(s.pending(), 1u);
}

// The advance that runs a callback is the only one: a nested one would run
// the same instant twice.
TEST_F(SchedulerTest, AnAdvanceInsideACallbackDoesNothing) {
    s.repeat(0.1, 0.1, [this] {
        note("tick")();
        s.advance(5);
    });
    s.advance(0.25);
    EXPECT_EQ(calls, (std::vector<Call>{{"tick", 100000}, {"tick", 200000}}));
    EXPECT_EQ(s.nowMicros(), 250000);
}

TEST_F(SchedulerTest, BadSpeedsAndStepsChangeNothing) {
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        s.setSpeed(bad);
        EXPECT_EQ(s.speed(), 0.0f);
    }
    s.setSpeed(1);
    for (double bad : {-1.0, 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        s.advance(bad);
    EXPECT_EQ(s.nowMicros(), 0);
}

// A huge step (a stuck clock, a wild speed) runs what falls due and moves game
// time by a bounded amount instead of overflowing it.
TEST_F(SchedulerTest, HugeStepsMoveGameTimeABoundedAmount) {
    s.after(5, note("late"));
    s.setSpeed(std::numeric_limits<float>::max());
    s.advance(1e300);
    EXPECT_EQ(calls, (std::vector<Call>{{"late", 5000000}}));
    const Micros after = s.nowMicros();
    EXPECT_NEAR(static_cast<double>(after), 1e18, 1e6);
    s.setSpeed(1);
    s.advance(0.5);
    EXPECT_EQ(s.nowMicros(), after + 500000);
}

// The main loop steps by 1/60 s of real time; game time must add up exactly.
TEST(SchedulerFrames, SixtyFramesMakeExactSecondsAtEverySpeed) {
    for (float speed : {1.0f, 2.0f, 5.0f}) {
        Scheduler s;
        s.setSpeed(speed);
        int ticks = 0;
        s.repeat(0, 0.05, [&] { ++ticks; });
        for (int frame = 0; frame < 60 * 100; ++frame) {
            s.advance(1.0 / 60.0);
            if (frame == 59) {
                EXPECT_EQ(s.nowMicros(), static_cast<Micros>(speed) * 1000000) << "speed " << speed;
                EXPECT_EQ(ticks, static_cast<int>(speed) * 20 + 1) << "speed " << speed;
            }
        }
        EXPECT_EQ(s.nowMicros(), static_cast<Micros>(speed) * 100000000) << "speed " << speed;
    }
}

// The start ticks of a scene put into a table must run exactly as they would
// from the schedule: same instants, same order, with later schedules after
// them at shared instants, pauses inside an instant, speed changes and a
// drop from inside a tick.
TEST(SchedulerTable, RunsExactlyAsTheScheduleWould) {
    struct Run {
        Scheduler s;
        std::vector<Call> calls;
        int ticks = 0;
    };
    auto play = [](bool tabulated, bool dropAtEnd) {
        Run r;
        Scheduler& s = r.s;
        auto tick = [&r](std::string name, auto then) {
            return [&r, name, then] {
                r.calls.push_back({name, r.s.nowMicros()});
                then(++r.ticks);
            };
        };
        const auto nothing = [](int) {};
        // Periods and first calls like the game scene's: a common 0.05 s grid.
        s.repeat(0, 0.05, tick("impulse", nothing));
        s.repeat(0, 0.1, tick("rhytm01", nothing));
        s.repeat(0, 0.3, tick("lungs", [&r](int n) {
            if (n % 97 == 0) r.s.setSpeed(0);  // a pause inside an instant
        }));
        s.repeat(1, 1.5, tick("alarm2", [&r](int n) {
            if (n % 5 == 0) r.s.repeat(0, 0.5, [&r] { r.calls.push_back({"dose", r.s.nowMicros()}); });
        }));
        s.repeat(2, 1.5, tick("alarm3", [&r](int n) {
            if (n % 7 == 0) r.s.after(0, [&r] { r.calls.push_back({"now", r.s.nowMicros()}); });
        }));
        s.repeat(8, 10, tick("rhytmE", [&r](int) { r.s.setSpeed(r.s.speed() == 1 ? 5.0f : 1.0f); }));
        s.repeat(0, 0.05, tick("ecg", [&r, dropAtEnd](int n) {
            if (dropAtEnd && n > 4000) r.s.clear();
        }));
        if (tabulated) s.tabulate();
        EXPECT_EQ(s.pending(), 7u);
        for (int frame = 0; frame < 60 * 120; ++frame) {
            if (s.speed() == 0 && frame % 20 == 0) {  // the player resumes
                r.calls.push_back({"resume", s.nowMicros()});
                s.setSpeed(1);
            }
            s.advance(1.0 / 60.0);
        }
        return std::make_pair(r.calls, r.s.nowMicros());
    };
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "kept");
        const auto plain = play(false, drop), table = play(true, drop);
        ASSERT_GT(plain.first.size(), 3000u);
        EXPECT_EQ(table.second, plain.second);
        ASSERT_EQ(table.first.size(), plain.first.size());
        for (std::size_t i = 0; i < plain.first.size(); ++i)
            ASSERT_EQ(table.first[i], plain.first[i]) << "call " << i << ": " << plain.first[i].name;
    }
}

// Frames with nothing to run may go by in one go; they must leave game time
// and every call where frame-by-frame advances would.
TEST(SchedulerFrames, IdleFramesGoByAsSingleFramesWould) {
    for (float speed : {1.0f, 2.0f, 5.0f}) {
        SCOPED_TRACE(speed);
        Scheduler byFrame, inOneGo;
        std::vector<Micros> calls[2];
        for (int k : {0, 1}) {
            Scheduler& s = k ? inOneGo : byFrame;
            s.setSpeed(speed);
            s.repeat(0, 0.3, [&s, &calls, k] { calls[k].push_back(s.nowMicros()); });
            s.repeat(0.7, 1.1, [&s, &calls, k] {
                calls[k].push_back(-s.nowMicros());
                s.setSpeed(s.speed() == 1 ? 2.0f : 1.0f);  // a speed change inside a frame
            });
        }
        const std::uint64_t frames = 60 * 30;
        for (std::uint64_t f = 0; f < frames; ++f) byFrame.advance(1.0 / 60.0);
        for (std::uint64_t f = 0; f < frames;) {
            f += inOneGo.advanceIdle(1.0 / 60.0, frames - f);
            if (f == frames) break;
            inOneGo.advance(1.0 / 60.0);
            ++f;
        }
        EXPECT_EQ(calls[1], calls[0]);
        EXPECT_EQ(inOneGo.nowMicros(), byFrame.nowMicros());
    }
}

}  // namespace
}  // namespace ulvaro
