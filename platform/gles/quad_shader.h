// The one program of every flat quad: a contact shadow or a particle in the scene (instanced) and
// a picture or text of the UI (in screen pixels, from a texture). One program less for the driver
// to build and keep; uKind tells them apart.
#pragma once

namespace engine {

enum class QuadKind { Shadow = 0, Particle = 1, Picture = 2 };

extern const char* const kQuadVertexShader;
extern const char* const kQuadFragmentShader;

}  // namespace engine
