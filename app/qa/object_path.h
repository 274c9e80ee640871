// Paths of scene objects as testers write them: the names from a root down, joined by "/". A name
// may itself hold "/" (a panel is named after its template, "Skin/SkinPanel"), and a name shared by
// siblings is told apart by its place among them, "SkinItem[3]", counting from 0.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/scene.h"

namespace qa {

// The live object at `path`, or nullptr. The path is matched against the names along the way, not
// split first: each child whose name (or "Name[N]") is followed by "/" or the end of the path is
// tried in sibling order, so the first whole match wins and a bare shared name means the first.
engine::GameObject* FindObject(const engine::Scene& scene, std::string_view path);

// The path FindObject takes back to `object`, with "[N]" on every name its siblings share.
std::string ObjectPath(const engine::GameObject& object);

}  // namespace qa
