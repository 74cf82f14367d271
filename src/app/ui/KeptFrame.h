#pragma once
#include <imgui.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulvaro::app {

// Draws ImGui's frame with its still windows kept in a framebuffer of the
// window's size. A software renderer spends nearly all of a frame filling
// pixels, and most pixels of a call do not change from one frame to the
// next: a kept window is drawn into the framebuffer again only when what it
// draws has changed; every frame copies the kept pixels to the screen and
// draws the live windows (traces, what moves, the panels) over them.
//
// Kept windows lie under every live window: the tiles of a screen, each with
// its child windows, and a panel over them that nothing live reaches under. A
// kept window drawn again draws again those it overlaps.
// A part of the screen shown darker by `amount` (0 to 1), in display
// coordinates: the call opening out of the dark. It costs no pass of its
// own: the kept pixels there are copied darkened, and what is live there is
// drawn in darker colours.
struct Dimmed {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float amount = 0;
};

namespace kept {

// A part of the framebuffer in pixels, top down.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Rect&) const = default;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool holds(const Rect& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
    double area() const { return empty() ? 0.0 : static_cast<double>(x1 - x0) * (y1 - y0); }
};

// One draw command of a live window: what it draws (a hash) and where.
struct Piece {
    std::uint64_t hash = 0;
    Rect rect;
};

// What a frame over the last one must do with its live drawing: copy the
// kept pixels again at `restore`, then draw the pieces marked in `draw`.
struct Plan {
    std::vector<Rect> restore;
    std::vector<bool> draw;
};

// `a` without `b`: at most four parts.
std::vector<Rect> cut(const Rect& a, const Rect& b);

// The screen shows the pieces `before` over the kept pixels. A piece of
// `now` that draws the same at the same place, with nothing under or over it
// drawn anew, is on the screen already and is left there; the rest are drawn,
// over the kept pixels copied again where they and what went away lie.
// `copied` is copied again anyway (kept windows drawn again), `painted`
// covered by other means (the dimmed part, the moved windows).
Plan planLive(const std::vector<Piece>& before, const std::vector<Piece>& now, const std::vector<Rect>& copied,
              const std::vector<Rect>& painted);

}  // namespace kept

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
                ImVec4 clear, std::uint64_t generation, bool force = true, Dimmed dim = {});

    // Kept windows drawn again in the last frame.
    int redrawn() const { return redrawn_; }

private:
    using Rect = kept::Rect;
    struct Group {
        std::uint64_t hash = 0;
        Rect rect;
    };
    bool resize(int width, int height, ImVec4 clear);
    // The live pieces of this frame, in drawing order; a list with a callback counts as one piece that always changes.
    struct LivePiece {
        ImDrawList* list = nullptr;
        int cmd = -1;  // -1: the whole list
        kept::Piece piece;
    };
    std::vector<LivePiece> livePieces(const std::vector<ImDrawList*>& live, ImVec2 origin, ImVec2 scale, int width,
                                      int height);
    void drawPieces(ImDrawData* data, const std::vector<LivePiece>& pieces, const std::vector<bool>& draw);
    bool holdsLastFrame(int width, int height);
    void markFrame(int width, int height);
    void drawLists(ImDrawData* data, ImDrawList* const* lists, int count);

    bool ready_ = false;
    unsigned fbo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
    int shownWidth_ = 0, shownHeight_ = 0;  // the size of the frame last shown
    bool software_ = false;                 // the renderer draws in software: the screen keeps its pixels
    std::uint32_t marked_ = 0;              // the number the last frame left in its corner pixel
    int markedWidth_ = 0, markedHeight_ = 0;
    using Shift = std::pair<int, int>;        // pixels right and down
    std::map<std::string, Shift> lastMoves_;  // the kept windows the last frame showed moved
    Rect lastDim_;                            // the part the last frame showed dimmed
    std::vector<kept::Piece> lastLive_;       // what the last frame drew live, and where
    std::uint64_t changes_ = 0;               // numbers the pieces that change in every frame
    std::uint64_t generation_ = 0;
    std::map<std::string, Group> groups_;
    int redrawn_ = 0;
};

}  // namespace ulvaro::app
