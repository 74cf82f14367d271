#include "app/ui/KeptFrame.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace ulvaro::app {

namespace {

// The framebuffer calls of OpenGL 3, found at run time.
PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

template <class F>
bool entry(KeptFrame::Loader load, F& f, const char* name) {
    f = reinterpret_cast<F>(load(name));
    return f != nullptr;
}

// A fast hash of plain bytes, a word at a time.
std::uint64_t mix(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001b3ULL;
        h ^= h >> 29;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

// The window a draw list belongs to: a child window counts with its parent.
std::string groupOf(const ImDrawList* list) {
    const char* owner = list->_OwnerName ? list->_OwnerName : "";
    const char* slash = std::strchr(owner, '/');
    return slash ? std::string(owner, slash) : std::string(owner);
}

}  // namespace

std::vector<KeptFrame::LivePiece> KeptFrame::livePieces(const std::vector<ImDrawList*>& live, ImVec2 origin,
                                                        ImVec2 scale, int width, int height) {
    // Where a command draws: its vertices, a pixel more all round (antialiased
    // edges reach past them), as far as its clipping lets them.
    struct Bounds {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        void add(ImVec2 p) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    };
    auto place = [&](const Bounds& b, const ImVec4& clip) {
        const float x0 = std::max(b.x0 - 1, clip.x), y0 = std::max(b.y0 - 1, clip.y);
        const float x1 = std::min(b.x1 + 1, clip.z), y1 = std::min(b.y1 + 1, clip.w);
        auto down = [](float v, float o, float s, int limit) {
            return std::clamp(static_cast<int>(std::floor((v - o) * s)), 0, limit);
        };
        auto up = [](float v, float o, float s, int limit) {
            return std::clamp(static_cast<int>(std::ceil((v - o) * s)), 0, limit);
        };
        return Rect{down(x0, origin.x, scale.x, width), down(y0, origin.y, scale.y, height),
                    up(x1, origin.x, scale.x, width), up(y1, origin.y, scale.y, height)};
    };
    std::vector<LivePiece> pieces;
    for (ImDrawList* list : live) {
        if (list->VtxBuffer.Size == 0) continue;
        const bool calls = std::any_of(list->CmdBuffer.begin(), list->CmdBuffer.end(),
                                       [](const ImDrawCmd& c) { return c.UserCallback != nullptr; });
        if (calls) {
            // What a callback does is not known: the whole list, drawn again every frame.
            Bounds b;
            for (const ImDrawVert& v : list->VtxBuffer) b.add(v.pos);
            const Rect r = place(b, {-1e9f, -1e9f, 1e9f, 1e9f});
            if (!r.empty()) pieces.push_back({list, -1, {0x9e3779b97f4a7c15ULL ^ ++changes_, r}});
            continue;
        }
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.ElemCount == 0) continue;
            std::uint64_t h = 0xcbf29ce484222325ULL;
            h = mix(h, &cmd.ClipRect, sizeof cmd.ClipRect);
            h = mix(h, &cmd.TextureId, sizeof cmd.TextureId);
            Bounds b;
            for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                const unsigned index = cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + k)];
                const ImDrawVert& v = list->VtxBuffer[static_cast<int>(index)];
                b.add(v.pos);
                h = mix(h, &v, sizeof v);
            }
            const Rect r = place(b, cmd.ClipRect);
            if (!r.empty()) pieces.push_back({list, c, {h, r}});
        }
    }
    return pieces;
}

void KeptFrame::drawPieces(ImDrawData* data, const std::vector<LivePiece>& pieces, const std::vector<bool>& draw) {
    // Each list with only the commands to draw, given back its own after.
    std::vector<ImDrawList*> lists;
    std::vector<std::pair<ImDrawList*, ImVector<ImDrawCmd>>> own;
    own.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!draw[i]) continue;
        ImDrawList* list = pieces[i].list;
        if (pieces[i].cmd < 0) {
            lists.push_back(list);
            continue;
        }
        if (own.empty() || own.back().first != list) {
            lists.push_back(list);
            own.emplace_back();  // (an ImVector is never copied: its copy hands memcpy a null pointer)
            own.back().first = list;
            own.back().second.swap(list->CmdBuffer);
        }
        list->CmdBuffer.push_back(own.back().second[pieces[i].cmd]);
    }
    drawLists(data, lists.data(), static_cast<int>(lists.size()));
    for (auto& [list, cmds] : own) list->CmdBuffer.swap(cmds);
}

namespace kept {

std::vector<Rect> cut(const Rect& a, const Rect& b) {
    if (a.empty()) return {};
    if (!a.overlaps(b)) return {a};
    std::vector<Rect> out;
    // Above, below, then left and right of `b` between them.
    const Rect parts[] = {{a.x0, a.y0, a.x1, b.y0}, {a.x0, b.y1, a.x1, a.y1},
                          {a.x0, std::max(a.y0, b.y0), b.x0, std::min(a.y1, b.y1)},
                          {b.x1, std::max(a.y0, b.y0), a.x1, std::min(a.y1, b.y1)}};
    for (const Rect& r : parts)
        if (!r.empty()) out.push_back(r);
    return out;
}

Plan planLive(const std::vector<Piece>& before, const std::vector<Piece>& now, const std::vector<Rect>& copied,
              const std::vector<Rect>& painted) {
    Plan plan;
    plan.draw.assign(now.size(), false);
    std::vector<Rect> restore = copied;
    // What the screen shows, each piece of it left for one piece of this frame.
    using Key = std::tuple<std::uint64_t, int, int, int, int>;
    auto key = [](const Piece& p) { return Key{p.hash, p.rect.x0, p.rect.y0, p.rect.x1, p.rect.y1}; };
    std::map<Key, int> shown;
    for (const Piece& p : before) ++shown[key(p)];
    for (std::size_t i = 0; i < now.size(); ++i) {
        auto at = shown.find(key(now[i]));
        if (at != shown.end() && at->second > 0) {
            --at->second;
        } else {
            plan.draw[i] = true;
            restore.push_back(now[i].rect);
        }
    }
    // What went away or changed is covered by the kept pixels again.
    for (const auto& [k, left] : shown)
        if (left > 0) restore.push_back({std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k)});
    // A piece left on the screen that lies under or over a place drawn anew is
    // drawn again too, over its own place copied again.
    auto touched = [&](const Rect& r) {
        auto hit = [&r](const Rect& o) { return o.overlaps(r); };
        return std::any_of(restore.begin(), restore.end(), hit) || std::any_of(painted.begin(), painted.end(), hit);
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (plan.draw[i] || !touched(now[i].rect)) continue;
            plan.draw[i] = true;
            restore.push_back(now[i].rect);
            grew = true;
        }
    }
    // Each place copied once: none inside another, nor inside what is painted.
    std::stable_sort(restore.begin(), restore.end(), [](const Rect& a, const Rect& b) { return a.area() > b.area(); });
    for (const Rect& r : restore) {
        auto holds = [&r](const Rect& o) { return o.holds(r); };
        if (r.empty() || std::any_of(plan.restore.begin(), plan.restore.end(), holds) ||
            std::any_of(painted.begin(), painted.end(), holds))
            continue;
        plan.restore.push_back(r);
    }
    return plan;
}

}  // namespace kept

KeptFrame::~KeptFrame() {
    if (fbo_) deleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void KeptFrame::init(Loader load) {
    ready_ = load && entry(load, genFramebuffers, "glGenFramebuffers") &&
             entry(load, deleteFramebuffers, "glDeleteFramebuffers") &&
             entry(load, bindFramebuffer, "glBindFramebuffer") &&
             entry(load, framebufferTexture2D, "glFramebufferTexture2D") &&
             entry(load, checkFramebufferStatus, "glCheckFramebufferStatus") &&
             entry(load, blitFramebuffer, "glBlitFramebuffer");
    // Only a renderer in software is worth the mark in the corner: a GPU copies
    // the whole screen in no time, and its drivers rarely keep a frame's pixels.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    software_ = ready_ && (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                           name.find("swrast") != std::string::npos);
}

bool KeptFrame::resize(int width, int height, ImVec4 clear) {
    if (fbo_ && width == width_ && height == height_) return true;
    if (!fbo_) genFramebuffers(1, &fbo_);
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, width, height);
        glClearColor(clear.x, clear.y, clear.z, clear.w);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    groups_.clear();
    // A framebuffer the driver cannot complete: every window is drawn every frame.
    if (!complete) ready_ = false;
    return complete;
}

void KeptFrame::drawLists(ImDrawData* data, ImDrawList* const* lists, int count) {
    if (count == 0) return;
    ImDrawData part = *data;
    part.CmdLists = const_cast<ImDrawList**>(lists);
    part.CmdListsCount = count;
    part.TotalVtxCount = part.TotalIdxCount = 0;
    for (int i = 0; i < count; ++i) {
        part.TotalVtxCount += lists[i]->VtxBuffer.Size;
        part.TotalIdxCount += lists[i]->IdxBuffer.Size;
    }
    ImGui_ImplOpenGL3_RenderDrawData(&part);
}

namespace {

// The vertices of `lists` inside the dimmed part drawn darker.
void darken(ImDrawList* const* lists, std::size_t count, const Dimmed& d) {
    const float keep = 1 - std::clamp(d.amount, 0.0f, 1.0f);
    for (std::size_t i = 0; i < count; ++i)
        for (ImDrawVert& v : lists[i]->VtxBuffer) {
            if (v.pos.x < d.x0 || v.pos.x > d.x1 || v.pos.y < d.y0 || v.pos.y > d.y1) continue;
            ImU32 c = v.col;
            for (int shift : {IM_COL32_R_SHIFT, IM_COL32_G_SHIFT, IM_COL32_B_SHIFT}) {
                const auto channel = static_cast<float>((c >> shift) & 0xFF) * keep;
                c = (c & ~(0xFFu << shift)) | (static_cast<ImU32>(channel + 0.5f) << shift);
            }
            v.col = c;
        }
}

}  // namespace

bool KeptFrame::render(ImDrawData* data, const std::set<std::string>& kept,
                       const std::map<std::string, ImVec2>& shifted, ImVec4 clear, std::uint64_t generation,
                       bool force, Dimmed dim) {
    const ImVec2 scale = data->FramebufferScale;
    const int width = static_cast<int>(data->DisplaySize.x * scale.x);
    const int height = static_cast<int>(data->DisplaySize.y * scale.y);
    redrawn_ = 0;

    // The kept windows of this frame, in drawing order, and the live ones.
    std::vector<std::string> order;
    std::map<std::string, std::vector<ImDrawList*>> keptLists;
    std::vector<ImDrawList*> live;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        ImDrawList* list = data->CmdLists[i];
        const std::string group = groupOf(list);
        if (!kept.count(group)) {
            live.push_back(list);
            continue;
        }
        auto& lists = keptLists[group];
        if (lists.empty()) order.push_back(group);
        lists.push_back(list);
    }
    // Live drawing lies over the kept windows (the background list too).
    if (!ready_ || width <= 0 || height <= 0 || !resize(width, height, clear)) {
        glViewport(0, 0, std::max(width, 0), std::max(height, 0));
        glClearColor(clear.x, clear.y, clear.z, clear.w);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<ImDrawList*> all;
        for (const std::string& name : order) all.insert(all.end(), keptLists[name].begin(), keptLists[name].end());
        all.insert(all.end(), live.begin(), live.end());
        if (dim.amount > 0) darken(all.data(), all.size(), dim);
        drawLists(data, all.data(), static_cast<int>(all.size()));
        return true;
    }
    std::map<std::string, Group> now;
    for (const std::string& name : order) {
        Group g;
        g.hash = 0xcbf29ce484222325ULL;
        // Where the window draws: its vertices, as far as its clipping lets them.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        float cx0 = 1e9f, cy0 = 1e9f, cx1 = -1e9f, cy1 = -1e9f;
        for (const ImDrawList* list : keptLists[name]) {
            for (const ImDrawVert& v : list->VtxBuffer) {
                x0 = std::min(x0, v.pos.x);
                y0 = std::min(y0, v.pos.y);
                x1 = std::max(x1, v.pos.x);
                y1 = std::max(y1, v.pos.y);
            }
            const auto vertices = static_cast<std::size_t>(list->VtxBuffer.Size);
            const auto indices = static_cast<std::size_t>(list->IdxBuffer.Size);
            g.hash = mix(g.hash, list->VtxBuffer.Data, vertices * sizeof(ImDrawVert));
            g.hash = mix(g.hash, list->IdxBuffer.Data, indices * sizeof(ImDrawIdx));
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                g.hash = mix(g.hash, &cmd.ClipRect, sizeof cmd.ClipRect);
                g.hash = mix(g.hash, &cmd.TextureId, sizeof cmd.TextureId);
                const unsigned counts[] = {cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount};
                g.hash = mix(g.hash, counts, sizeof counts);
                if (cmd.ElemCount == 0) continue;
                cx0 = std::min(cx0, cmd.ClipRect.x);
                cy0 = std::min(cy0, cmd.ClipRect.y);
                cx1 = std::max(cx1, cmd.ClipRect.z);
                cy1 = std::max(cy1, cmd.ClipRect.w);
            }
        }
        x0 = std::max(x0, cx0);
        y0 = std::max(y0, cy0);
        x1 = std::min(x1, cx1);
        y1 = std::min(y1, cy1);
        const ImVec2 o = data->DisplayPos;
        auto px = [](float v, float s, int limit) { return std::clamp(static_cast<int>(std::floor(v * s)), 0, limit); };
        g.rect = {px(x0 - o.x, scale.x, width), px(y0 - o.y, scale.y, height),
                  std::clamp(static_cast<int>(std::ceil((x1 - o.x) * scale.x)), 0, width),
                  std::clamp(static_cast<int>(std::ceil((y1 - o.y) * scale.y)), 0, height)};
        now[name] = g;
    }

    // What changed is cleared and drawn again: a window whose drawing
    // changed, over its old place and its new one, and the place a window
    // left; a window under a cleared place is drawn again too. A new window
    // over all that it lies on is only drawn over them (`fresh`).
    const bool everything = generation != generation_;
    std::set<std::string> dirty;
    std::vector<Rect> cleared, fresh;
    for (const auto& [name, g] : now) {
        auto before = groups_.find(name);
        if (!everything && before != groups_.end() && before->second.hash == g.hash && before->second.rect == g.rect)
            continue;
        dirty.insert(name);
        if (!everything && before == groups_.end()) {
            const auto at = std::find(order.begin(), order.end(), name);
            const Rect& rect = g.rect;  // (clang captures no structured binding)
            const bool onTop = std::none_of(at + 1, order.end(), [&](const std::string& other) {
                return now.at(other).rect.overlaps(rect);
            });
            if (onTop) {
                fresh.push_back(g.rect);
                continue;
            }
        }
        cleared.push_back(g.rect);
        if (before != groups_.end() && !(before->second.rect == g.rect)) cleared.push_back(before->second.rect);
    }
    for (const auto& [name, g] : groups_)
        if (!now.count(name)) cleared.push_back(g.rect);
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, g] : now) {
            if (dirty.count(name)) continue;
            const Rect rect = g.rect;
            if (std::none_of(cleared.begin(), cleared.end(), [&rect](const Rect& r) { return r.overlaps(rect); }))
                continue;
            dirty.insert(name);
            cleared.push_back(rect);
            grew = true;
        }
    }
    generation_ = generation;
    const std::map<std::string, Group> was = std::exchange(groups_, now);

    const ImVec2 o = data->DisplayPos;
    const Rect d{std::clamp(static_cast<int>(std::lround((dim.x0 - o.x) * scale.x)), 0, width),
                 std::clamp(static_cast<int>(std::lround((dim.y0 - o.y) * scale.y)), 0, height),
                 std::clamp(static_cast<int>(std::lround((dim.x1 - o.x) * scale.x)), 0, width),
                 std::clamp(static_cast<int>(std::lround((dim.y1 - o.y) * scale.y)), 0, height)};
    const bool dimming = dim.amount > 0 && !d.empty();
    // What is live in the dimmed part is drawn in darker colours.
    if (dimming) darken(live.data(), live.size(), dim);
    const std::vector<LivePiece> pieces = livePieces(live, o, scale, width, height);
    std::vector<kept::Piece> drawn;
    drawn.reserve(pieces.size());
    for (const LivePiece& p : pieces) drawn.push_back(p.piece);
    // The kept windows shown moved in this frame, by whole pixels.
    std::map<std::string, Shift> moves;
    for (const auto& [name, by] : shifted) {
        const Shift m{static_cast<int>(std::lround(by.x * scale.x)), static_cast<int>(std::lround(by.y * scale.y))};
        if (now.count(name) && (m.first != 0 || m.second != 0)) moves[name] = m;
    }
    auto placed = [width, height](const Rect& r, Shift m) {
        return Rect{std::clamp(r.x0 + m.first, 0, width), std::clamp(r.y0 + m.second, 0, height),
                    std::clamp(r.x1 + m.first, 0, width), std::clamp(r.y1 + m.second, 0, height)};
    };
    const bool still = dirty.empty() && cleared.empty() && moves.empty() && lastMoves_.empty() && !dimming &&
                       lastDim_.empty() && shownWidth_ == width && shownHeight_ == height &&
                       kept::planLive(lastLive_, drawn, {}, {}).restore.empty();
    shownWidth_ = width;
    shownHeight_ = height;
    if (still && !force) return false;

    glClearColor(clear.x, clear.y, clear.z, clear.w);
    if (!dirty.empty()) {
        bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width, height);
        if (everything) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            glEnable(GL_SCISSOR_TEST);
            for (const Rect& r : cleared) {
                glScissor(r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        std::vector<ImDrawList*> redraw;
        for (const std::string& name : order)
            if (dirty.count(name)) redraw.insert(redraw.end(), keptLists[name].begin(), keptLists[name].end());
        drawLists(data, redraw.data(), static_cast<int>(redraw.size()));
        redrawn_ = static_cast<int>(dirty.size());
    }

    // The kept pixels onto the screen (a plain copy), moved windows at their offset, the live windows over them.
    bindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Where the screen still holds the last frame, only what changed since is
    // copied again and drawn again: the kept windows drawn again, what went
    // away or moved, and the live pieces that changed or lie on a change; the
    // rest of the screen shows what it showed. A moved window is copied whole
    // at its offset, and the place it left copied again.
    bool partial = !everything && holdsLastFrame(width, height);
    kept::Plan plan;
    if (partial) {
        std::vector<Rect> copied = cleared;
        copied.insert(copied.end(), fresh.begin(), fresh.end());
        // What was dimmed and no longer is, is copied again.
        if (!lastDim_.empty() && !(dimming && lastDim_ == d)) copied.push_back(lastDim_);
        for (const auto& [name, before] : lastMoves_) {
            const auto w = was.find(name);
            if (w == was.end()) continue;
            const auto m = moves.find(name);
            const Rect to = m == moves.end() ? Rect{} : placed(now.at(name).rect, m->second);
            if (m != moves.end() && m->second == before && now.at(name).rect == w->second.rect) continue;
            for (const Rect& r : kept::cut(placed(w->second.rect, before), to)) copied.push_back(r);
        }
        std::vector<Rect> painted;
        if (dimming) painted.push_back(d);
        for (const auto& [name, m] : moves) painted.push_back(placed(now.at(name).rect, m));
        plan = kept::planLive(lastLive_, drawn, copied, painted);
        double area = 0;
        for (const Rect& r : plan.restore) area += r.area();
        partial = area < static_cast<double>(width) * height;  // else a whole copy is as quick
    }
    auto copy = [&](const Rect& r) {
        if (!r.empty())
            blitFramebuffer(r.x0, height - r.y1, r.x1, height - r.y0, r.x0, height - r.y1, r.x1, height - r.y0,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    if (partial) {
        for (const Rect& r : plan.restore) copy(r);
    } else {
        plan.draw.assign(pieces.size(), true);
        // Around the dimmed part a plain copy.
        for (const Rect& r : kept::cut({0, 0, width, height}, dimming ? d : Rect{})) copy(r);
    }
    // The moved windows at their offset; in the dimmed part the kept pixels
    // are drawn darker, the moved windows (the scene's own) too.
    std::vector<std::pair<Rect, Shift>> darker;
    std::vector<Rect> unmoved{d};  // the dimmed part but for the moved windows over it
    for (const auto& [name, m] : moves) {
        const Rect r = placed(now.at(name).rect, m);
        if (dimming && r.overlaps(d)) {
            darker.push_back({r, m});
            std::vector<Rect> rest;
            for (const Rect& u : unmoved)
                for (const Rect& part : kept::cut(u, r)) rest.push_back(part);
            unmoved = std::move(rest);
        } else if (!r.empty()) {
            // GL rows go bottom up.
            blitFramebuffer(r.x0 - m.first, height - r.y1 + m.second, r.x1 - m.first, height - r.y0 + m.second, r.x0,
                            height - r.y1, r.x1, height - r.y0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    if (dimming)
        for (const Rect& r : unmoved) darker.push_back({r, {0, 0}});
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (!darker.empty()) {
        ImDrawList quad(ImGui::GetDrawListSharedData());
        quad._ResetForNewFrame();
        quad.PushClipRectFullScreen();
        // The darkened copy covers what is under it: no blending, one read a pixel fewer.
        quad.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }, nullptr);
        const auto k = static_cast<int>(std::lround(255 * (1 - std::clamp(dim.amount, 0.0f, 1.0f))));
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        for (const auto& [r, m] : darker) {
            const ImVec2 p0{o.x + static_cast<float>(r.x0) / scale.x, o.y + static_cast<float>(r.y0) / scale.y};
            const ImVec2 p1{o.x + static_cast<float>(r.x1) / scale.x, o.y + static_cast<float>(r.y1) / scale.y};
            // The framebuffer's rows go bottom up.
            quad.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture_)), p0, p1,
                          {static_cast<float>(r.x0 - m.first) / w, 1 - static_cast<float>(r.y0 - m.second) / h},
                          {static_cast<float>(r.x1 - m.first) / w, 1 - static_cast<float>(r.y1 - m.second) / h},
                          IM_COL32(k, k, k, 255));
        }
        ImDrawList* one = &quad;
        drawLists(data, &one, 1);
    }
    drawPieces(data, pieces, plan.draw);
    lastLive_ = std::move(drawn);
    lastMoves_ = std::move(moves);
    lastDim_ = dimming ? d : Rect{};
    markFrame(width, height);
    return true;
}

// A software renderer's screen keeps its pixels from one frame to the next;
// whether this one did is told by a mark the last frame left in its corner
// pixel (its number), which no other frame shows.
bool KeptFrame::holdsLastFrame(int width, int height) {
    if (!software_ || marked_ == 0 || width != markedWidth_ || height != markedHeight_) return false;
    unsigned char px[4] = {};
    bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    bindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    return px[0] == (marked_ & 0xFF) && px[1] == ((marked_ >> 8) & 0xFF) && px[2] == ((marked_ >> 16) & 0xFF);
}

void KeptFrame::markFrame(int width, int height) {
    if (!software_) return;
    marked_ = marked_ % 0xFFFFFF + 1;
    markedWidth_ = width;
    markedHeight_ = height;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(static_cast<float>(marked_ & 0xFF) / 255, static_cast<float>((marked_ >> 8) & 0xFF) / 255,
                 static_cast<float>((marked_ >> 16) & 0xFF) / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace ulvaro::app
