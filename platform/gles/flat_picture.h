// Pictures that come out one colour all over (the dim backdrop behind a dialog or the result
// screen). Stretched from their own small size they draw exactly as when rasterised at the size
// shown, so they cost a few bytes rather than a screenful of texture and of rasterising.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class PictureSource;

class FlatPictures {
  public:
    // Judged once per picture, on its raster at its own size; only small art is looked at, as a
    // plain fill needs no more pixels than that to say what it is.
    bool IsFlat(std::string_view path, PictureSource& pictures);

    static constexpr int kLargestJudged = 64;  // pixels a side

  private:
    std::map<std::string, bool, std::less<>> known_;
};

}  // namespace engine
