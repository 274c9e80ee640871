// Saves what the window shows as a PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Reverses the order of the rows of a tightly packed image (GL reads bottom row first).
void FlipRows(std::vector<std::uint8_t>& pixels, int width, int height, int bytesPerPixel);

// Reads the current framebuffer (before it is presented) and writes it opaque to `file`; false
// with a log line when it cannot be written.
bool SaveFramebufferPng(const std::filesystem::path& file, glm::ivec2 size);

}  // namespace engine
