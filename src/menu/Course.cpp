/*
 * Drives the course card and its exam from two stored numbers: CourseOpened, the course bought,
 * and Course, the course passed. While they differ the exam is on show; once they match, the next
 * course is offered. A purchase or a passed exam ends in SetUpgrades, which redraws the card and
 * has the exam panel follow the bought course.
 */
#include "menu/Course.h"

#include "menu/Shop.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

namespace {
void show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
// An index that matches no element, such as -1, hides the whole row.
template <std::size_t N>
void showOnly(const std::array<SceneObject*, N>& objects, int shown) {
    for (std::size_t i = 0; i < N; ++i) show(objects[i], static_cast<int>(i) == shown);
}
}  // namespace

void Course::SetUpgrades() {
    const PreferenceStore& store = services->store;
    auto C = [&store] { return store.getInt(keys::Course); };
    auto O = [&store] { return store.getInt(keys::CourseOpened); };
    // Course 2 with CourseOpened 3 brings up the exam and hides every Level; 3 and 3 brings up
    // Level[3], the offer of the fourth course. Course 5 is tested first, so it wins whatever
    // CourseOpened holds.
    if (C() == 5) {
        show(VseCpirce, true);
        show(Exam, false);
        show(exambutton, false);
        showOnly(Level, -1);
    } else if (C() == O() && C() >= 0 && C() <= 4) {
        showOnly(Level, C());
        show(Exam, false);
        show(exambutton, false);
        show(VseCpirce, false);
    } else if (C() != O()) {
        show(exambutton, true);
        show(Exam, true);
        showOnly(Level, -1);
        show(VseCpirce, false);
    }
    const int o = O();
    if (o >= 0 && o <= 5) {
        showOnly(course, o);
        // Cumulative, unlike the two rows around it: with o = 2, courseA[0] to courseA[2] are
        // shown, but only course[2] and exam[2].
        for (std::size_t i = 0; i < courseA.size(); ++i) show(courseA[i], static_cast<int>(i) <= o);
        showOnly(exam, o);
    }
    if (Questions) Questions->Show();
}

// k counts from 1 and must stay within 1 to 5, since it picks Price[k - 1] and is also the value
// for CourseOpened.
void Course::buy(int k) {
    if (purchase(services->store, BuySound, keys::CourseOpened, k, Price[static_cast<std::size_t>(k - 1)]))
        SetUpgrades();
}

void Course::PassExam() {
    PreferenceStore& store = services->store;
    store.setInt(keys::Course, store.getInt(keys::CourseOpened));
    SetUpgrades();
}

std::vector<ExamQuestion> examOf(const Content& content, int level) {
    std::vector<ExamQuestion> out;
    const std::string exam = "Exam" + std::to_string(level) + ".";
    const int count = content.integerOr(exam + "Questions", 0);
    for (int n = 1; n <= count && n <= 50; ++n) {
        const std::string q = exam + std::to_string(n) + ".";
        ExamQuestion item;
        if (!content.has(q + "Question") || !content.has(q + "Why")) continue;
        item.question = content.text(q + "Question");
        item.why = content.text(q + "Why");
        // Answers are read up to the first gap: with Answer1, Answer2 and Answer4 present, only
        // two are kept, and a Right of 4 then drops the question below.
        for (int a = 1; a <= ExamPanel::kMaxAnswers && content.has(q + "Answer" + std::to_string(a)); ++a)
            item.answers.push_back(content.text(q + "Answer" + std::to_string(a)));
        item.right = content.integerOr(q + "Right", 0);
        if (item.right < 1 || item.right > static_cast<int>(item.answers.size())) continue;
        out.push_back(std::move(item));
    }
    return out;
}

void ExamPanel::Show() {
    const int o = services->store.getInt(keys::CourseOpened);
    // An unchanged level keeps index_, so redrawing the card does not throw away progress through
    // the exam.
    if (o != level_) {
        level_ = o;
        index_ = 0;
        questions_ = services->content ? examOf(*services->content, o) : std::vector<ExamQuestion>{};
        show(Wrong, false);
    }
    fill();
}

void ExamPanel::AnswerExam(int answer) {
    // Only the exam that the course card has open can be answered.
    if (!course || !course->Exam || !course->Exam->activeSelf()) return;
    if (services->store.getInt(keys::CourseOpened) != level_) Show();
    if (questions_.empty()) return;
    const ExamQuestion& q = questions_[index_];
    if (answer == q.right) {
        show(Wrong, false);
        if (++index_ < questions_.size()) {
            fill();
            return;
        }
        // Reset before PassExam, which comes back through SetUpgrades and Show into fill; an index
        // still equal to the question count would read past the end there.
        index_ = 0;
        course->PassExam();
        fill();
        return;
    }
    show(Wrong, true);
    if (Why) Why->text = q.why;
    index_ = 0;
    fill();
}

void ExamPanel::fill() {
    if (questions_.empty()) {
        if (Question) Question->text.clear();
        for (SceneObject* a : Answer) show(a, false);
        if (Step) Step->text.clear();
        return;
    }
    const ExamQuestion& q = questions_[index_];
    if (Question) Question->text = q.question;
    // Spare answer slots are hidden and emptied, so no text from a longer question lingers.
    for (std::size_t i = 0; i < Answer.size(); ++i) {
        if (!Answer[i]) continue;
        Answer[i]->SetActive(i < q.answers.size());
        Answer[i]->text = i < q.answers.size() ? q.answers[i] : std::string();
    }
    if (Step) Step->text = std::to_string(index_ + 1) + " / " + std::to_string(questions_.size());
}

}  // namespace ulvaro
