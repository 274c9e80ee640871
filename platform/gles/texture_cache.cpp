/*
 * Keeps textures in a list ordered by last use, with a hash map from key to list node, and frees
 * from the list's old end once the byte total passes the budget. Find, Insert and Nearest move
 * what they return to the front and stamp it with the current frame; EndFrame evicts and then
 * starts the next frame. The list, the map and the byte total must change together.
 */
#include "platform/gles/texture_cache.h"

#include <cmath>

namespace engine {

TextureCache::~TextureCache() {
    for (Entry& entry : order_)
        Drop(entry);
}

// Releases the texture and takes its bytes off the total, but leaves the list node and the map
// entry for the caller to remove.
void TextureCache::Drop(Entry& entry) {
    if (entry.texture.id)
        release_(entry.texture.id);
    bytes_ -= entry.texture.bytes;
    entry.texture = {};
}

void TextureCache::Touch(Order::iterator entry) {
    entry->frame = frame_;
    // splice relinks the node without moving it, so the iterators in index_ and the pointers
    // handed out stay valid.
    order_.splice(order_.begin(), order_, entry);
}

const TextureCache::Texture* TextureCache::Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end())
        return nullptr;
    Touch(it->second);
    return &it->second->texture;
}

const TextureCache::Texture* TextureCache::Insert(const std::string& key, Texture texture,
                                                  std::string_view family, glm::ivec2 shown) {
    if (auto it = index_.find(key); it != index_.end()) {
        Drop(*it->second);
        order_.erase(it->second);
        index_.erase(it);
    }
    order_.push_front({key, std::string(family), shown, texture, frame_});
    bytes_ += texture.bytes;
    index_[key] = order_.begin();
    return &order_.front().texture;
}

const TextureCache::Texture* TextureCache::Nearest(std::string_view family, glm::ivec2 size,
                                                   float ratio) {
    if (size.x <= 0 || size.y <= 0)
        return nullptr;
    // Logarithms make larger and smaller count alike: a ratio of 2 accepts sides from 50 to 200
    // where 100 is asked. The worse side decides, and on a tie the more recently drawn entry wins.
    const float limit = std::log(ratio);
    Order::iterator best = order_.end();
    float bestDistance = 0.0f;
    for (auto it = order_.begin(); it != order_.end(); ++it) {
        if (it->family != family || !it->texture.id)
            continue;
        const glm::vec2 made{it->shown};
        if (made.x <= 0.0f || made.y <= 0.0f)
            continue;
        const float dx = std::abs(std::log(made.x / static_cast<float>(size.x)));
        const float dy = std::abs(std::log(made.y / static_cast<float>(size.y)));
        const float distance = std::max(dx, dy);
        if (distance <= limit && (best == order_.end() || distance < bestDistance)) {
            best = it;
            bestDistance = distance;
        }
    }
    if (best == order_.end())
        return nullptr;
    Touch(best);
    return &best->texture;
}

void TextureCache::EndFrame() {
    // Frame stamps only fall towards the back, so a last entry from this frame means all others
    // are too.
    while (bytes_ > budget_ && !order_.empty() && order_.back().frame != frame_) {
        Entry& last = order_.back();
        Drop(last);
        // The key lives in the list node, so the map entry has to go before the node does.
        index_.erase(last.key);
        order_.pop_back();
    }
    ++frame_;
}

}  // namespace engine
