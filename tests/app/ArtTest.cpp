// The pictures of content/art: every one the views draw is there, loads and
// rasterises at the sizes it is drawn at; a file that is no whole SVG is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/ui/Art.h"

namespace ulvaro::app {

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kArt = fs::path(ULVARO_CONTENT_DIR) / "art";

}  // namespace

TEST(Art, EveryImageLoadsAndRasterisesAtTwoSizes) {
    std::set<std::string> named;
    for (const char* name : kArtImages) {
        SCOPED_TRACE(name);
        named.insert(std::string(name) + ".svg");
        const std::string svg = read(kArt / (std::string(name) + ".svg"));
        ASSERT_FALSE(svg.empty()) << "missing";
        const auto size = declaredSize(svg);
        ASSERT_TRUE(size);
        // A small window and a large one: the picture fills its box, its proportions kept.
        for (int box : {96, 1200}) {
            Raster r;
            ASSERT_EQ(rasterise(svg, box, box, r), std::nullopt);
            EXPECT_NEAR(std::max(r.width, r.height), box, 1);
            EXPECT_NEAR(static_cast<float>(r.width) / static_cast<float>(r.height), size->first / size->second, 0.05f);
            EXPECT_EQ(r.rgba.size(), static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 4);
        }
    }
    // No picture lies in the folder that no view draws.
    for (const auto& f : fs::directory_iterator(kArt))
        EXPECT_TRUE(named.count(f.path().filename().string())) << f.path();
}

TEST(Art, AFileThatIsNoWholePictureIsRefused) {
    const std::string good = read(kArt / "syringe.svg");
    const struct {
        const char* name;
        std::string svg;
        const char* problem;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"not markup", "PNG\x89 not a picture", "it is no SVG document"},
        {"cut short", good.substr(0, good.size() / 2), "the document is not closed"},
        {"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>",
         "its root declares no width and height in pixels"},
        {"a size of nothing", "<svg width=\"0\" height=\"10\"><rect width=\"4\" height=\"4\"/></svg>",
         "its root declares no width and height in pixels"},
        {"draws nothing", "<svg width=\"10\" height=\"10\"><g></g></svg>", "it draws nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Raster r;
        const auto problem = rasterise(c.svg, 64, 64, r);
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, c.problem);
        EXPECT_TRUE(r.rgba.empty());
    }
}

}  // namespace ulvaro::app
