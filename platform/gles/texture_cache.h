// The UI's textures (rasterised pictures and texts) by what they show, kept within a budget of
// bytes: past it, the least recently drawn go first. What the frame being drawn uses is never
// let go, so a frame always has everything it draws, and a texture that could not be made is
// remembered as such, so it is not tried again every frame.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class TextureCache {
  public:
    struct Texture {
        GLuint id = 0;  // 0: could not be made
        glm::ivec2 size{0};
        std::size_t bytes = 0;
    };

    // Lets a made texture go; by default deletes it, which needs the GL context current.
    using Release = std::function<void(GLuint)>;
    static void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }

    explicit TextureCache(std::size_t budgetBytes, Release release = DeleteTexture)
        : budget_(budgetBytes), release_(std::move(release)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The entry under `key`, marked as drawn in this frame; nullptr when there is none.
    const Texture* Find(const std::string& key);
    // Keeps `texture` under `key` (drawn in this frame); `family` groups the sizes of one
    // picture for Nearest, `shown` is the size it was made to be drawn at.
    const Texture* Insert(const std::string& key, Texture texture, std::string_view family = {},
                          glm::ivec2 shown = glm::ivec2(0));
    // The made texture of `family` whose size is closest to `size` without either side being
    // more than `ratio` times larger or smaller; marked as drawn. nullptr when none is.
    const Texture* Nearest(std::string_view family, glm::ivec2 size, float ratio);
    // The frame is drawn: lets the least recently drawn go until the budget holds (or only this
    // frame's are left).
    void EndFrame();

    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }
    // Takes effect at the end of the frame.
    void SetBudget(std::size_t bytes) { budget_ = bytes; }
    int count() const { return static_cast<int>(index_.size()); }

  private:
    struct Entry {
        std::string key;
        std::string family;
        glm::ivec2 shown{0};
        Texture texture;
        long long frame = 0;  // the frame it was last drawn in
    };
    using Order = std::list<Entry>;  // most recently drawn first
    void Touch(Order::iterator entry);

    void Drop(Entry& entry);

    std::size_t budget_;
    Release release_;
    std::size_t bytes_ = 0;
    long long frame_ = 0;
    Order order_;
    std::unordered_map<std::string, Order::iterator> index_;
};

}  // namespace engine
