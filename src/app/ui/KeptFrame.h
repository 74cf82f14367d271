#pragma once
#include <imgui.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace ulvaro::app {

// Draws ImGui's frame with its still windows kept in a framebuffer of the
// window's size. A software renderer spends nearly all of a frame filling
// pixels, and most pixels of a call do not change from one frame to the
// next: a kept window is drawn into the framebuffer again only when what it
// draws has changed; every frame copies the kept pixels to the screen and
// draws the live windows (traces, what moves, the panels) over them.
//
// Kept windows must not overlap one another and lie under every live window:
// the tiles of a screen, each with its child windows.
class KeptFrame {
public:
    // The host's way to find a GL entry point by name.
    using Loader = void* (*)(const char* name);

    ~KeptFrame();
    // Loads the framebuffer entry points; without them every window is drawn every frame.
    void init(Loader load);

    // `kept`: the names of the kept windows; `shifted`: kept windows shown
    // moved by an offset in this frame (the camera's shake); `generation`
    // rises when textures change, which draws every kept window again.
    // A frame that would show what the last one showed (every window kept and
    // unchanged, nothing live) is not drawn at all unless `force`d: false then,
    // and the screen keeps the last frame.
    bool render(ImDrawData* data, const std::set<std::string>& kept, const std::map<std::string, ImVec2>& shifted,
                ImVec4 clear, std::uint64_t generation, bool force = true);

    // Kept windows drawn again in the last frame.
    int redrawn() const { return redrawn_; }

private:
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // framebuffer pixels, top down
        bool operator==(const Rect&) const = default;
        bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct Group {
        std::uint64_t hash = 0;
        Rect rect;
    };
    bool resize(int width, int height, ImVec4 clear);
    void drawLists(ImDrawData* data, ImDrawList* const* lists, int count);

    bool ready_ = false;
    unsigned fbo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
    int shownWidth_ = 0, shownHeight_ = 0;  // the size of the frame last shown
    std::uint64_t generation_ = 0;
    std::map<std::string, Group> groups_;
    int redrawn_ = 0;
};

}  // namespace ulvaro::app
