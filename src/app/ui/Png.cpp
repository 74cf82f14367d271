/*
 * Checks the pixel buffer against its stated size, encodes it wholly in memory through
 * stb_image_write, and passes the finished bytes on for writing, so an encoding failure returns
 * before any output is attempted.
 */
#include "app/ui/Png.h"

#include <stb_image_write.h>

#include "platform/OutputFile.h"

namespace ulvaro::app {

std::string writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return file.string() + ": no image to write";
    std::vector<char> png;
    auto collect = [](void* into, void* data, int size) {
        auto* bytes = static_cast<const char*>(data);
        static_cast<std::vector<char>*>(into)->insert(static_cast<std::vector<char>*>(into)->end(), bytes, bytes + size);
    };
    // Rows are packed without padding: a 10 pixel wide image has a stride of 40 bytes.
    if (stbi_write_png_to_func(collect, &png, width, height, 4, rgba.data(), width * 4) == 0)
        return file.string() + ": the image could not be encoded";
    return writeOutputFile(file, std::string_view(png.data(), png.size())).value_or(std::string());
}

}  // namespace ulvaro::app
