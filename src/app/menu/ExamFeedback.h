#pragma once
#include <optional>
#include <string>

// What the exam panel says of the answer just given: the rules move on to
// the next question, start again (a wrong answer explains itself) or pass
// the course; the view tells which of them happened.
namespace ulvaro::app {

class ExamFeedback {
public:
    enum class Verdict { None, Right, Passed };

    // An answer given with this text; the verdict follows once the rules have moved.
    void picked(const std::string& answer) { picked_ = answer; }
    // The exam as it stands in this frame: a step further is a right answer,
    // back to the first from the last (or a higher course) a pass, the wrong
    // notice a fail (it explains itself).
    // True when the exam moved since the frame before.
    bool follow(const std::string& step, int course, bool wrong) {
        const bool moved = !seen_ || seen_->step != step || seen_->course != course || seen_->wrong != wrong;
        if (seen_) {
            if (wrong && !seen_->wrong) {
                verdict_ = Verdict::None;
            } else if (course > seen_->course || (!wrong && last(seen_->step) && step.rfind("1 /", 0) == 0)) {
                verdict_ = Verdict::Passed;
                passed_ = course;
                answer_ = picked_;
            } else if (!wrong && step != seen_->step && !step.empty()) {
                verdict_ = step.rfind("1 /", 0) == 0 ? Verdict::None : Verdict::Right;
                answer_ = picked_;
            }
        }
        seen_ = Seen{step, course, wrong};
        return moved;
    }
    // The panel closed: by a pass when the course rose with it. The verdict of
    // a pass stays to be read where the exam was opened.
    void closed(int course) {
        if (seen_ && course > seen_->course) {
            verdict_ = Verdict::Passed;
            passed_ = course;
        } else if (verdict_ != Verdict::Passed) {
            verdict_ = Verdict::None;
        }
        seen_.reset();
    }
    void reset() { *this = ExamFeedback(); }

    Verdict verdict() const { return verdict_; }
    const std::string& answer() const { return answer_; }  // the right answer given
    int passed() const { return passed_; }                 // the course the pass opened

private:
    // The step of the exam's last question ("5 / 5").
    static bool last(const std::string& step) {
        const std::size_t slash = step.find(" / ");
        return slash != std::string::npos && step.substr(0, slash) == step.substr(slash + 3);
    }
    struct Seen {
        std::string step;
        int course;
        bool wrong;
    };
    std::optional<Seen> seen_;
    std::string picked_;
    Verdict verdict_ = Verdict::None;
    std::string answer_;
    int passed_ = -1;
};

}  // namespace ulvaro::app
