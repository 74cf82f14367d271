#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Scheduler.h"

namespace ulvaro {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Items oldest first in a ring that grows when full, so that dropping the
// oldest neither moves the rest nor gives storage back. The slot count is a
// power of two, so a position wraps with a mask.
template <class T>
class Ring {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return slots_[(first_ + i) & mask_]; }
    const T& front() const { return slots_[first_]; }
    const T& back() const { return (*this)[size_ - 1]; }
    void push_back(const T& item) {
        if (size_ == capacity_) grow();
        slots_[(first_ + size_) & mask_] = item;
        ++size_;
    }
    void pop_front() {
        first_ = (first_ + 1) & mask_;
        --size_;
    }
    void clear() { first_ = size_ = 0; }

private:
    void grow() {
        std::vector<T> bigger(slots_.empty() ? 16 : 2 * slots_.size());
        for (std::size_t i = 0; i < size_; ++i) bigger[i] = (*this)[i];
        slots_ = std::move(bigger);
        capacity_ = slots_.size();
        mask_ = capacity_ - 1;
        first_ = 0;
    }
    std::vector<T> slots_;
    std::size_t capacity_ = 0;
    std::size_t mask_ = 0;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

// The line a moving trace head leaves behind it.
struct Trail {
    struct Point {
        Vec3 pos;
        double time;  // game seconds
    };
    bool emitting = true;
    float widthMultiplier = 1.0f;
    double fadeSeconds = 4.5;  // points older than this are dropped
    Ring<Point> points;
    std::uint64_t clears = 0;
    void Clear() {
        points.clear();
        ++clears;
    }
    // A point at game time t; the faded start of the line goes, so a long
    // call's trail stays bounded. Inline: a trace head adds one every tick.
    void add(Vec3 pos, double t) {
        points.push_back(Point{pos, t});
        while (!points.empty() && t - points.front().time > fadeSeconds) points.pop_front();
    }
};

// A scene object: shown or hidden, placed and scaled, with the widget parts a
// scene may give it. The game logic only sets these; the view draws them.
class SceneObject {
public:
    explicit SceneObject(std::string name, const Scheduler* clock = nullptr)
        : name_{std::move(name), nullptr}, clock_(clock) {}
    // The name kept elsewhere for longer than the object (a scene template's),
    // so that a call's objects copy no names.
    SceneObject(const std::string* keptName, const Scheduler* clock) : name_{{}, keptName}, clock_(clock) {}

    const std::string& name() const { return name_.kept ? *name_.kept : name_.own; }

    void SetActive(bool on);
    bool activeSelf() const { return active_; }
    // How often the object went from hidden to shown: a sound object plays once per rise.
    std::uint64_t rises() const { return rises_; }

    // Moving a trace head records a trail point while the trail emits.
    void SetPosition(Vec3 p) {
        position_ = p;
        if (hasTrail && trail.emitting) trail.add(p, clock_ ? clock_->now() : 0.0);
    }
    Vec3 position() const { return position_; }
    Vec3 localScale{1, 1, 1};

    // Label.
    std::string text;
    // Image.
    Color color;
    float fillAmount = 1.0f;
    // Slider.
    float sliderValue = 0.0f;
    // Trail (only trace heads use it).
    bool hasTrail = false;
    Trail trail;
    // Animation triggers fired, oldest first (the view consumes them).
    std::vector<std::string> triggers;
    void SetTrigger(const std::string& t) { triggers.push_back(t); }
    // Material name and its texture offset (a bag's level is drawn by the offset).
    std::string material;
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;

private:
    struct Name {
        std::string own;
        const std::string* kept;
    } name_;
    const Scheduler* clock_;
    bool active_ = true;
    std::uint64_t rises_ = 0;
    Vec3 position_{};
};

}  // namespace ulvaro
