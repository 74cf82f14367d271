#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/Content.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

class ExamPanel;

// The course card: buying the five courses and passing their exams.
class Course {
public:
    Services* services = nullptr;

    std::array<int, 5> Price{};  // Price1 to Price5
    SceneObject* Exam = nullptr;
    std::array<SceneObject*, 5> Level{};  // Level1 (basic level 0) to Level5 (level 4)
    SceneObject* VseCpirce = nullptr;
    SceneObject* BuySound = nullptr;
    std::array<SceneObject*, 6> course{};   // course0 to course5
    std::array<SceneObject*, 6> courseA{};  // courseA0 to courseA5
    SceneObject* exambutton = nullptr;
    std::array<SceneObject*, 6> exam{};  // exam0 to exam5
    ExamPanel* Questions = nullptr;      // the questions of the open exam

    void Start() { SetUpgrades(); }
    void SetUpgrades();
    void Buy1F() { buy(1); }
    void Buy2F() { buy(2); }
    void Buy3F() { buy(3); }
    void Buy4F() { buy(4); }
    void Buy5F() { buy(5); }
    void PassExam();

private:
    void buy(int k);
};

// One multiple-choice question of a course exam.
struct ExamQuestion {
    std::string question;
    std::vector<std::string> answers;
    int right = 0;  // 1-based number of the right answer
    std::string why;
};

// The exam of a course level (0 to 5) from content: the number of questions
// `ExamL.Questions` and each right answer `ExamL.N.Right` are numbers; the
// texts are `ExamL.N.Question`, `ExamL.N.Answer1` … and `ExamL.N.Why`.
// Questions with missing parts are left out.
std::vector<ExamQuestion> examOf(const Content& content, int level);

// The exam on screen. Every question must be answered right in turn; the
// right answer to the last one passes the exam. A wrong answer explains the
// right one and the exam starts again from its first question.
class ExamPanel {
public:
    static constexpr int kMaxAnswers = 4;
    Services* services = nullptr;
    Course* course = nullptr;
    // Objects "ExamQuestion", "ExamAnswer1" to "ExamAnswer4", "ExamWrong",
    // "ExamWhy" and "ExamStep".
    SceneObject* Question = nullptr;                 // label
    std::array<SceneObject*, kMaxAnswers> Answer{};  // labels of the answer buttons
    SceneObject* Wrong = nullptr;                    // the explanation panel
    SceneObject* Why = nullptr;                      // label
    SceneObject* Step = nullptr;                     // label: question N of M

    // Shows the exam of the bought course; starts it anew when that changed.
    void Show();
    void AnswerExam(int answer);

    int level() const { return level_; }
    std::size_t questionIndex() const { return index_; }
    const std::vector<ExamQuestion>& questions() const { return questions_; }

private:
    void fill();
    int level_ = -1;
    std::size_t index_ = 0;
    std::vector<ExamQuestion> questions_;
};

}  // namespace ulvaro
