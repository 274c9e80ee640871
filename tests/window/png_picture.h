// A PNG read back as RGBA rows, top row first, for tests that look at what the window drew.
#pragma once

#include <SDL_image.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // x from the left, y from the bottom (as screen pixels count).
    std::array<int, 4> At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline Picture LoadPng(const std::filesystem::path& file) {
    Picture picture;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw)
        return picture;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s)
        return picture;
    picture.width = s->w;
    picture.height = s->h;
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        picture.rgba.insert(picture.rgba.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return picture;
}
