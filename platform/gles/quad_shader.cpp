/*
 * Draws ground shadows, particles and flat pictures with a single pair of shaders, with uKind
 * choosing the path in both stages. The vertex stage places the quad and passes on its local
 * coordinate, colour and card flag; the fragment stage shades from those. Shadows and particles go
 * through uViewProjection and treat the corner as an offset from their centre, while a picture
 * maps pixels straight to clip space: in a viewport 800 wide, x = 400 lands at 0.
 */
#include "platform/gles/quad_shader.h"

namespace engine {

// A shadow lies flat on the ground, centre and radius at location 1, strength in the x of
// location 2; a particle faces the camera. A picture is the unit square of location 0 placed by
// uRect in screen pixels; the instance attributes are not read for it.
const char* const kQuadVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
// The card's turn; width over height (a confetti card is wider than tall); 1 for a flat card,
// 0 for a soft glowing dot.
layout(location = 3) in vec3 aAngleAspectCard;
uniform highp int uKind;  // 0 shadow, 1 particle, 2 picture
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uRect;
uniform vec4 uPart;  // the part of the picture shown: x0, y0, x1, y1 in 0..1
uniform vec2 uViewport;
// The corner within the quad, or the picture's texture coordinate.
out vec2 vLocal;
flat out vec4 vColor;
flat out float vCard;
void main() {
    if (uKind == 2) {
        vec2 pixel = uRect.xy + aCorner * uRect.zw;
        vec2 uv = mix(uPart.xy, uPart.zw, aCorner);
        // Pictures are stored top row first; screen pixels count from the bottom.
        vLocal = vec2(uv.x, 1.0 - uv.y);
        vColor = vec4(0.0);
        vCard = 0.0;
        gl_Position = vec4(pixel / uViewport * 2.0 - 1.0, 0.0, 1.0);
        return;
    }
    vLocal = aCorner;
    vColor = aColor;
    vCard = aAngleAspectCard.z;
    vec3 world;
    if (uKind == 0) {
        world = aCentreSize.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aCentreSize.w;
    } else {
        float angle = aAngleAspectCard.x;
        vec2 c = aCorner * vec2(aAngleAspectCard.y, 1.0);
        vec2 r = vec2(c.x * cos(angle) - c.y * sin(angle), c.x * sin(angle) + c.y * cos(angle));
        world = aCentreSize.xyz + (uRight * r.x + uUp * r.y) * (0.5 * aCentreSize.w);
    }
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// All three kinds write premultiplied colour, so the blend function must not multiply by alpha
// again. With d2 the squared distance from the centre, a shadow has its full strength at 0, about
// a fifth of it at 0.5 and none from 1 on, which leaves a round blot in a square quad. A card flag
// of 1 switches off both the glow and the white core. uKind is highp in both stages because a
// uniform they share must have the same precision.
const char* const kQuadFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
flat in vec4 vColor;
flat in float vCard;
uniform highp int uKind;
uniform vec3 uShadowColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    if (uKind == 2) {
        // Textures hold premultiplied alpha; the tint is straight.
        fragColor = texture(uTexture, vLocal) * vec4(uColor.rgb * uColor.a, uColor.a);
        return;
    }
    float d2 = dot(vLocal, vLocal);
    if (uKind == 0) {
        // A gaussian falloff that reaches zero at the quad's edge.
        float a = vColor.x * exp(-3.2 * d2) * (1.0 - smoothstep(0.55, 1.0, d2));
        fragColor = vec4(uShadowColor * a, a);
        return;
    }
    float glow = exp(-2.5 * d2) * (1.0 - smoothstep(0.7, 1.0, d2));
    // A hot white core, the colour around it.
    vec3 dot = mix(vColor.rgb, vec3(1.0), 0.55 * exp(-9.0 * d2));
    float a = vColor.a * mix(glow, 1.0, vCard);
    vec3 rgb = mix(dot, vColor.rgb, vCard);
    fragColor = vec4(rgb * a, a);
}
)";

}  // namespace engine
