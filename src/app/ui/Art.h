#pragma once
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ulvaro {
class Log;
}

namespace ulvaro::app {

// Every picture the views draw: content/art/NAME.svg, our own drawings.
inline constexpr const char* kArtImages[] = {
    // The call: the ambulance of each level, the monitor on its wall, the stretcher.
    "interior-1", "interior-2", "interior-3", "monitor", "stretcher",
    // The patient, in layers over the stretcher's frame.
    "patient-clothes", "patient-bloodied", "patient-skin", "patient-lips", "patient-chest", "patient-eyes-open",
    "patient-eyes-pain", "patient-eyes-grimace", "patient-eyes-closed", "patient-bandage", "patient-pads",
    "patient-cannula", "hands",
    // Who the patient is: a woman's clothes, the hair of each sex and age group, the lines of age.
    "patient-clothes-woman", "patient-chest-woman", "patient-hair-man-young", "patient-hair-man-adult",
    "patient-hair-man-elderly", "patient-hair-woman-young", "patient-hair-woman-adult", "patient-hair-woman-elderly",
    "patient-lines",
    // The kit: ventilation and the defibrillator by level, the drip bag, the tools of the trigger objects.
    "bvm", "bvm-oxygen", "ventilator", "defib-1", "defib-2", "defib-3", "drip-bag", "syringe", "fist", "ice-pack",
    "tube",
    // The menu: the base, the ambulances of the three levels, the hangar.
    "base", "car-1", "car-2", "car-3", "hangar"};

// An image rasterised into 8-bit RGBA pixels, top row first.
struct Raster {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The size an SVG text declares on its root (its width and height).
std::optional<std::pair<float, float>> declaredSize(const std::string& svg);

// Checks an SVG text and rasterises it to fit a box of `width` x `height`
// pixels, its proportions kept. A text that is no whole SVG document, that
// declares no size, that the rasteriser refuses or that draws nothing is
// refused: the problem is returned and `out` is left empty.
std::optional<std::string> rasterise(const std::string& svg, int width, int height, Raster& out);

// A texture of a picture: only the part with ink is kept, at this place
// within the whole image (0 to 1 across and down).
struct Picture {
    ImTextureID id = nullptr;
    ImVec2 uv0{0, 0}, uv1{1, 1};
    explicit operator bool() const { return id != nullptr; }
    // Draws the picture whose whole image lies at [min, max].
    void draw(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 tint = IM_COL32_WHITE) const;
};

// The pictures of content/art as textures of the sizes they are drawn at:
// each image is read and checked once, rasterised again for every size it
// is drawn at and uploaded once per size. An image missing or refused is
// told in one log line naming its file, and the views draw a plain shape.
class ArtLibrary {
public:
    ~ArtLibrary();
    // Reads and checks every image of kArtImages in `folder`.
    void load(const std::filesystem::path& folder, Log& log);

    bool usable(const std::string& name) const;
    // Width over height as the file declares it (1 for an unusable image).
    float aspect(const std::string& name) const;
    // The image rasterised at this size in pixels; empty when the image
    // cannot be used. While the window is being resized the nearest size
    // already made stands in, so that dragging a corner stays smooth.
    Picture picture(const std::string& name, int width, int height);

    // Each frame: whether the window's size is changing, and an end that
    // drops the textures of sizes no longer drawn.
    void beginFrame(bool resizing) { resizing_ = resizing; }
    void endFrame();
    // Rises whenever a texture is dropped (its name may come back for another
    // picture): kept drawings that used it must be drawn again.
    std::uint64_t generation() const { return generation_; }

private:
    struct Image {
        std::string svg;  // empty when the image cannot be used
        std::filesystem::path file;
        float aspect = 1;
    };
    struct Texture {
        Picture picture;
        int width = 0, height = 0;
        int unused = 0;  // frames since it was last drawn
    };
    static Picture upload(const Raster& raster);

    std::map<std::string, Image> images_;
    std::map<std::tuple<std::string, int, int>, Texture> textures_;
    bool resizing_ = false;
    std::uint64_t generation_ = 0;
};

// The place that shows an image whole inside `box` (its proportions kept), centred.
void fitInto(ImVec2 boxMin, ImVec2 boxMax, float aspect, ImVec2& min, ImVec2& max);

}  // namespace ulvaro::app
