// What a picture costs to rasterise at the bounds a picture may reach (1000
// elements, 20,000 numbers), beside the game's largest drawing, at a window's
// usual size and at the largest side.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/ui/Art.h"

namespace {

using ulvaro::app::Raster;
using ulvaro::app::rasterise;

std::string svgOf(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">" + body + "</svg>";
}

// 999 circles under the root: the element bound.
std::string circles() {
    std::string body;
    for (int i = 0; i < 999; ++i)
        body += "<circle cx=\"" + std::to_string(i * 37 % 1000) + "\" cy=\"" + std::to_string(i * 91 % 1000) +
                "\" r=\"30\" fill=\"red\"/>";
    return svgOf(body);
}

// One outline of 9,990 points: the bound on numbers.
std::string outline() {
    std::string d = "M0 0";
    for (int i = 0; i < 9990; ++i) d += " L" + std::to_string(i * 37 % 1000) + " " + std::to_string(i * 91 % 1000);
    return svgOf("<path fill=\"red\" d=\"" + d + "Z\"/>");
}

std::string ours() {
    std::ifstream in(std::string(ULVARO_CONTENT_DIR) + "/art/interior-3.svg");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run(benchmark::State& state, const std::string& svg) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Raster out;
        if (rasterise(svg, side, side, out)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(out.rgba.data());
    }
}

void BM_ElementBound(benchmark::State& state) { run(state, circles()); }
void BM_NumberBound(benchmark::State& state) { run(state, outline()); }
void BM_LargestDrawing(benchmark::State& state) { run(state, ours()); }

BENCHMARK(BM_ElementBound)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberBound)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestDrawing)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
