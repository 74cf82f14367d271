/*
 * Turns SVG texts into OpenGL textures sized for the screen. Loading trial-rasterises each picture
 * and keeps its text only if that passes; a later request rasterises the text at the wanted size,
 * trims it to its ink, uploads it and caches the texture under name, width and height. The end of
 * each frame ages the cached textures and a request sets the age back to zero, so sizes no longer
 * asked for get deleted. Uploading, ageing and destruction call OpenGL, so its context must be
 * current then.
 */
#include "app/ui/Art.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Files.h"
#include "platform/Log.h"

namespace ulvaro::app {

namespace {

// A texture no view has drawn for this many frames is dropped.
constexpr int kUnusedFrames = 600;
// Clamps both the rasteriser's box and the cache key, so widths of 5000 and 6000 share one texture
// 4096 wide.
constexpr int kMaxSide = 4096;
// At these a picture takes at most some 0.6 s to rasterise at the largest
// side and 0.14 s at 1024 pixels (bench_art).
constexpr std::size_t kMaxElements = 1000, kMaxNumbers = 20000;

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of an attribute inside one tag's text, or none.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    // A hit counts only after white space: in `<svg stroke-width="2" width="240"` the first
    // "width" follows a hyphen and is passed over, and the second gives 240.
    for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !space(tag[at - 1])) continue;
        std::size_t p = at + name.size();
        while (p < tag.size() && space(tag[p])) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && space(tag[p])) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside.
        const std::size_t end = tag.find(tag[p], p + 1);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(p + 1, end - p - 1);
    }
    return std::nullopt;
}

// A length in pixels ("240" or "240px"); none for anything else.
std::optional<float> length(const std::string& text) {
    std::string number = text;
    if (number.size() > 2 && number.compare(number.size() - 2, 2, "px") == 0) number.resize(number.size() - 2);
    if (number.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(number.c_str(), &end);
    // strtof stops at the first character it cannot read, so "50%" and "240em" end early and are
    // refused. It also accepts "inf" and "nan", hence the test for a finite value.
    if (end != number.c_str() + number.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

std::string withoutTrailingSpace(const std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && space(s[end - 1])) --end;
    return s.substr(0, end);
}

}  // namespace

// Looks only between "<svg" and the next ">", so that the width of a shape inside the drawing is
// never taken for the root's.
std::optional<std::pair<float, float>> declaredSize(const std::string& svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string tag = svg.substr(open, close - open);
    const auto w = attribute(tag, "width"), h = attribute(tag, "height");
    if (!w || !h) return std::nullopt;
    const auto wl = length(*w), hl = length(*h);
    if (!wl || !hl) return std::nullopt;
    return std::make_pair(*wl, *hl);
}

// Returns none on success, else a phrase that load() puts in its warning. The cheap checks of the
// text come first, so the rasteriser only sees documents within the bounds.
std::optional<std::string> rasterise(const std::string& svg, int width, int height, Raster& out) {
    out = {};
    std::size_t first = 0;
    while (first < svg.size() && space(svg[first])) ++first;
    if (first == svg.size()) return "the file is empty";
    // A whole document: markup from the start, and the root closed at its end
    // (a file cut short loses that end).
    if (svg[first] != '<' || svg.find("<svg") == std::string::npos) return "it is no SVG document";
    // A line break after the closing tag is common and must not make the document look cut short.
    const std::string whole = withoutTrailingSpace(svg);
    if (whole.size() < 6 || whole.compare(whole.size() - 6, 6, "</svg>") != 0) return "the document is not closed";
    if (!declaredSize(svg)) return "its root declares no width and height in pixels";
    // The rasteriser's work grows with the shapes and the points of their
    // outlines, at every size a picture is drawn at; our drawings use a small
    // part of these bounds.
    std::size_t elements = 0, numbers = 0;
    const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(svg[i])) != 0; };
    for (std::size_t i = 0; i + 1 < svg.size(); ++i) {
        // Only "<" before a letter counts, which leaves out closing tags, comments and the XML
        // declaration.
        elements += svg[i] == '<' && std::isalpha(static_cast<unsigned char>(svg[i + 1]));
        // Counts a run of digits at its first digit, unless a point comes before it: "12.5" counts
        // once, at the 1, because the 5 follows the point.
        numbers += digit(i + 1) && !digit(i) && svg[i] != '.';
    }
    if (elements > kMaxElements) return "it has more than " + std::to_string(kMaxElements) + " elements";
    if (numbers > kMaxNumbers) return "it has more than " + std::to_string(kMaxNumbers) + " numbers";

    // The stream reads straight from `svg` without copying it, so the text must stay unchanged
    // until the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return std::string("it cannot be read: ") + SDL_GetError();
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(rw, std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide));
    // The loader leaves the stream open; closing it before the result is tested covers the failure
    // too.
    SDL_RWclose(rw);
    if (!drawn) return std::string("the rasteriser refuses it: ") + IMG_GetError();
    // RGBA32 means the bytes R, G, B, A in memory on any machine, which the alpha test below and
    // the upload rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return std::string("its pixels cannot be converted: ") + SDL_GetError();

    // The surface's own size, not the box's: a 200 x 100 drawing fitted into 64 x 64 comes out 64
    // x 32.
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(out.width) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(out.height));
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's rows may be padded (its pitch), while `out` holds them
    // without gaps.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row,
                    out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    // Alpha is every fourth byte from index 3. Refusing a picture without ink also guarantees
    // upload() a box to crop to.
    bool ink = false;
    for (std::size_t i = 3; i < out.rgba.size() && !ink; i += 4) ink = out.rgba[i] != 0;
    if (!ink) {
        out = {};
        return "it draws nothing";
    }
    return std::nullopt;
}

namespace {

unsigned idOf(const Picture& p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p.id)); }

}  // namespace

// The texture holds only the inked part, so it is drawn whole into its share of the box: with the
// image from x 100 to 300, uv0.x 0.25 and uv1.x 0.75, it covers 150 to 250.
void Picture::draw(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 tint) const {
    if (!id) return;
    const ImVec2 size{max.x - min.x, max.y - min.y};
    dl->AddImage(id, {min.x + uv0.x * size.x, min.y + uv0.y * size.y}, {min.x + uv1.x * size.x, min.y + uv1.y * size.y},
                 {0, 0}, {1, 1}, tint);
}

// Pictures handed out hold the same texture ids as the cache, so none may be drawn after this.
ArtLibrary::~ArtLibrary() {
    for (auto& [key, t] : textures_) {
        const GLuint id = idOf(t.picture);
        glDeleteTextures(1, &id);
    }
}

void ArtLibrary::load(const std::filesystem::path& folder, Log& log) {
    for (const char* name : kArtImages) {
        Image image;
        image.file = folder / (std::string(name) + ".svg");
        // Read as the texts are: a regular file of a sane size, never a
        // device or a pipe that would hold up the start.
        std::string text;
        std::optional<std::string> problem;
        std::error_code ec;
        // symlink_status does not follow a link, so a link to nowhere is not called missing here
        // but goes on to the read.
        if (!std::filesystem::exists(std::filesystem::symlink_status(image.file, ec))) {
            problem = "it is missing";
        } else if (auto err = readTextFile(image.file, text)) {
            // The warning names the file already, so a path at the head of the reader's message is
            // cut off.
            const std::string prefix = image.file.string() + ": ";
            problem = err->rfind(prefix, 0) == 0 ? err->substr(prefix.size()) : *err;
        } else {
            // A small trial is enough to find a refusal; its pixels are thrown away.
            Raster check;
            problem = rasterise(text, 64, 64, check);
        }
        if (problem) {
            log.warning("art: " + image.file.string() + " cannot be used (" + *problem +
                        "); a plain shape is drawn in its place");
        } else {
            image.svg = std::move(text);
            // Always holds a value here, since rasterise() refuses a text without a declared size.
            const auto size = declaredSize(image.svg);
            image.aspect = size->first / size->second;
        }
        // A refused image is stored too, with its text empty: that is what usable() and picture()
        // test.
        images_[name] = std::move(image);
    }
}

bool ArtLibrary::usable(const std::string& name) const {
    auto it = images_.find(name);
    return it != images_.end() && !it->second.svg.empty();
}

float ArtLibrary::aspect(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? 1.0f : it->second.aspect;
}

Picture ArtLibrary::upload(const Raster& raster) {
    // Only the inked part is kept (and drawn): a layer of the patient is a
    // small part of the stretcher's frame.
    int x0 = raster.width, y0 = raster.height, x1 = 0, y1 = 0;
    // Finds the smallest box around all pixels that are not fully transparent. Its right and
    // bottom edges lie one past the last inked pixel.
    const auto row = static_cast<std::size_t>(raster.width);
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            if (raster.rgba[(static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x)) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    // A pixel of margin keeps the filtered edge soft.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(raster.width, x1 + 1);
    y1 = std::min(raster.height, y1 + 1);
    // With ink in columns 20 to 39 of a raster 100 wide, the box is 20 to 40, with its margin 19
    // to 41: w is 22, uv0.x 0.19 and uv1.x 0.41.
    const int w = x1 - x0, h = y1 - y0;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The cropped part is read in place: the data starts at its first pixel, and the row length
    // makes OpenGL step by whole raster rows rather than by `w`.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, raster.width);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 raster.rgba.data() + (static_cast<std::size_t>(y0) * static_cast<std::size_t>(raster.width) +
                                       static_cast<std::size_t>(x0)) * 4);
    // Back to the default, or later uploads with tightly packed rows would be read askew.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    Picture p;
    p.id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
    const auto fw = static_cast<float>(raster.width), fh = static_cast<float>(raster.height);
    p.uv0 = {static_cast<float>(x0) / fw, static_cast<float>(y0) / fh};
    p.uv1 = {static_cast<float>(x1) / fw, static_cast<float>(y1) / fh};
    return p;
}

Picture ArtLibrary::picture(const std::string& name, int width, int height) {
    auto image = images_.find(name);
    if (image == images_.end() || image->second.svg.empty()) return {};
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // The key is the size asked for after clamping, not that of the raster, which may be smaller
    // on one side.
    const auto key = std::make_tuple(name, width, height);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.unused = 0;
        return it->second.picture;
    }
    if (resizing_) {
        // The nearest size made so far, until the window holds still.
        Texture* nearest = nullptr;
        // Distance is the difference in width plus that in height: for 300 x 200, a texture of 280
        // x 190 (30 away) beats one of 400 x 260 (160 away).
        long best = std::numeric_limits<long>::max();
        for (auto& [k, t] : textures_) {
            if (std::get<0>(k) != name) continue;
            const long d =
                std::labs(static_cast<long>(t.width) - width) + std::labs(static_cast<long>(t.height) - height);
            if (d < best) {
                best = d;
                nearest = &t;
            }
        }
        if (nearest) {
            // Standing in counts as use, so the texture does not age away during a long resize.
            nearest->unused = 0;
            return nearest->picture;
        }
    }
    Raster raster;
    // Nothing is cached on failure, so the next request tries again.
    if (rasterise(image->second.svg, width, height, raster)) return {};
    Texture t;
    t.picture = upload(raster);
    t.width = width;
    t.height = height;
    textures_[key] = t;
    return t.picture;
}

// A texture requested this frame goes from 0 to 1 here; without another request it is deleted at
// the 601st call.
void ArtLibrary::endFrame() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (++it->second.unused <= kUnusedFrames) {
            ++it;
            continue;
        }
        const GLuint id = idOf(it->second.picture);
        glDeleteTextures(1, &id);
        it = textures_.erase(it);
        // Its name may come back for another picture.
        ++generation_;
    }
}

// Tries the full width first and falls back to the full height. In a box of 400 x 100 an aspect of
// 2 would need a height of 200, so it becomes 200 x 100 with 100 free on each side. `aspect` must
// be above zero.
void fitInto(ImVec2 boxMin, ImVec2 boxMax, float aspect, ImVec2& min, ImVec2& max) {
    const float bw = boxMax.x - boxMin.x, bh = boxMax.y - boxMin.y;
    float w = bw, h = bw / aspect;
    if (h > bh) {
        h = bh;
        w = bh * aspect;
    }
    min = {boxMin.x + (bw - w) * 0.5f, boxMin.y + (bh - h) * 0.5f};
    max = {min.x + w, min.y + h};
}

}  // namespace ulvaro::app
