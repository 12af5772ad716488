// Shader sources (see GlShaders.h).
#include "platform/render/GlShaders.h"

namespace sf::gl_shaders {

// Packs the variant into one integer, so two variants share a key exactly when all their fields
// match. The light count takes the low four bits, which holds the 0, 2, 4 or 8 that
// PointLightSlots gives; a count of 16 would read as the shadows bit. Four lights with soft
// shadows give 4 + 16 + 32 = 52. A new flag needs a free bit here, from 1024 up, and its own
// define in MeshDefines.
int MeshVariant::Key() const {
    return pointLights | (shadows ? 16 : 0) | (softShadows ? 32 : 0) | (water ? 64 : 0) |
           (unlit ? 128 : 0) | (rim ? 256 : 0) | (shiny ? 512 : 0);
}

// Rounding up keeps the number of different programs small. Three lights give 4 slots, and the
// shader loops over all four, so the spare slot must be filled with something that adds nothing,
// such as a black colour with a non-zero range. Nine lights still give 8.
int PointLightSlots(int lights) {
    if (lights <= 0) return 0;
    if (lights <= 2) return 2;
    if (lights <= 4) return 4;
    return 8;
}

// GLSL wants the version directive ahead of everything else, so this goes before the defines and
// the shader body. ES has no default precision for floats in fragment shaders or for shadow
// samplers, hence the extra lines there.
std::string Prefix(bool desktop) {
    return desktop ? "#version 330 core\n"
                   : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

// Every switch is written out as 0 or 1 because the shaders test them with #if; under #ifdef a 0
// would count as on. The vertex and fragment shader of one program need the same defines, or
// vShadow exists on one side only.
std::string MeshDefines(const MeshVariant& v) {
    return "#define POINT_LIGHTS " + std::to_string(v.pointLights) + "\n#define SHADOWS " +
           (v.shadows ? "1" : "0") + "\n#define SOFT_SHADOWS " + (v.softShadows ? "1" : "0") +
           "\n#define WATER " + (v.water ? "1" : "0") + "\n#define UNLIT " + (v.unlit ? "1" : "0") +
           "\n#define RIM " + (v.rim ? "1" : "0") + "\n#define SHINY " + (v.shiny ? "1" : "0") +
           "\n";
}

// vShadow drops w without dividing by it, so uShadowMatrix has to be affine, as for a sun with
// parallel rays. The normal is normalised before the bias so that the model's scale does not
// stretch the offset.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#if SHADOWS
uniform mat4 uShadowMatrix;  // world to the shadow map's 0..1 texture and depth space
uniform float uShadowBias;   // world units along the normal, against self-shadowing
out vec3 vShadow;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    // Meshes count v up from the bottom; pictures are stored from the top row.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
#if SHADOWS
    vShadow = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadowBias, 1.0)).xyz;
#endif
    gl_Position = uViewProj * world;
}
)";

// Light is summed first, then multiplied by the base colour; highlight and sheen are added after,
// so they show on black surfaces too. A point light fades with the square of k: at half its range
// k is 0.5 and a quarter is left. A spot cosine of -2 puts the whole smoothstep below -1, so every
// direction passes. The held light reaches zero at distance 2, where its branch ends, so no seam
// shows. Fog of density 0.01 covers about 63% at 100 units. UNLIT skips straight to the fog.
const char* const kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec4 uFog;  // rgb colour, a: density per unit
uniform float uRim;
uniform float uTime;
#if !UNLIT
uniform vec3 uSunDir;    // the way the sunlight travels
uniform vec3 uSunColor;  // colour times intensity; black without a sun
uniform vec3 uHemiSky;   // ambient light from above and from below
uniform vec3 uHemiGround;
uniform float uShininess;
#endif
#if POINT_LIGHTS > 0
uniform vec4 uLightPos[POINT_LIGHTS];   // xyz, w: range
uniform vec4 uLightSpot[POINT_LIGHTS];  // xyz: direction, w: cosine of the half cone (-2: all)
uniform vec3 uLightColor[POINT_LIGHTS];
#endif
#if SHADOWS
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
in vec3 vShadow;
#endif
out vec4 fragColor;

float SunShadow() {
#if SHADOWS
    vec3 s = vShadow;
    // Outside the map's reach the sun is let through.
    float inside = step(0.0, s.x) * step(s.x, 1.0) * step(0.0, s.y) * step(s.y, 1.0) * step(s.z, 1.0);
    float lit;
#if SOFT_SHADOWS
    float d = uShadowTexel * 0.75;
    lit = 0.25 * (texture(uShadowMap, s + vec3(-d, -d, 0.0)) +
                  texture(uShadowMap, s + vec3(d, -d, 0.0)) +
                  texture(uShadowMap, s + vec3(-d, d, 0.0)) +
                  texture(uShadowMap, s + vec3(d, d, 0.0)));
#else
    lit = texture(uShadowMap, s);
#endif
    return mix(1.0, lit, inside);
#else
    return 1.0;
#endif
}

void main() {
    vec2 uv = vUv;
#if WATER
    uv += vec2(uTime * 0.021, uTime * 0.013);
#endif
    vec4 base = uColor * texture(uTex, uv);
    vec3 toEye = uCamPos - vWorld;
    float dist = length(toEye);
#if UNLIT
    vec3 colour = base.rgb;
    float alpha = base.a;
#else
    vec3 v = toEye / max(dist, 0.0001);
    vec3 n = normalize(vNormal);
    // Open sheets are lit on the side that is seen. The unscaled way to the eye gives the
    // same answer, and leaves v to the programs that use it.
    n = dot(n, toEye) < 0.0 ? -n : n;
#if WATER
    vec2 p = vWorld.xz;
    vec2 ripple = vec2(sin(p.x * 1.3 + uTime * 1.7) + sin((p.x + p.y) * 0.7 + uTime * 1.1),
                       cos(p.y * 1.1 + uTime * 1.4) + sin((p.y - p.x) * 0.9 + uTime * 0.8));
    n = normalize(n + vec3(ripple.x, 0.0, ripple.y) * 0.08);
#endif
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    float sun = ndl * SunShadow();
    // Most surfaces have no shine: their program has no highlight and no power.
    float specular = 0.0;
#if SHINY
    vec3 h = normalize(l + v);
    specular = pow(max(dot(n, h), 0.0), mix(16.0, 128.0, uShininess)) * uShininess * 0.35;
#endif
    vec3 light = mix(uHemiGround, uHemiSky, n.y * 0.5 + 0.5) + uSunColor * sun;
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float len = length(d);
        vec3 dir = d / max(len, 0.0001);
        float k = clamp(1.0 - len / uLightPos[i].w, 0.0, 1.0);
        float cone = smoothstep(uLightSpot[i].w, uLightSpot[i].w + 0.08,
                                dot(-dir, uLightSpot[i].xyz));
        light += uLightColor[i] * (max(dot(n, dir), 0.0) * k * k * cone);
    }
#endif
    float facing = max(dot(n, v), 0.0);
    float edge = 1.0 - facing;
    vec3 sheen = vec3(0.0);
#if RIM
    // Rim along the outline and a soft fill from the viewer: props and soldiers stand out.
    light += (uHemiSky + vec3(0.25)) * (uRim * edge * edge * edge) + vec3(uRim * 0.25 * facing);
    // The view model (what the player holds, within arm's reach) carries a light of its own
    // and a sheen towards the eye, so a black gun reads on the darkest map.
    if (dist < 2.0) {
        float held = uRim * (1.0 - smoothstep(1.0, 2.0, dist));
        light += vec3(0.9 * held * (0.4 + 0.6 * facing));
        float f4 = facing * facing * facing * facing;
        sheen = vec3(held * (0.35 * f4 * f4 * f4 + 0.5 * edge * edge * edge));
    }
#endif
    vec3 colour = base.rgb * light + uSunColor * (specular * sun) + sheen;
    float alpha = base.a;
#if WATER
    // Grazing views see more reflected sky and less of the pool floor.
    float fresnel = edge * edge * edge;
    colour = mix(colour, uHemiSky * 1.6, fresnel * 0.6);
    alpha = mix(base.a, 1.0, fresnel);
#endif
#endif
    // Distance fog in the sky's colour; rim-lit things keep their colour further out.
    float fog = 1.0 - exp(-uFog.a * dist);
#if RIM
    fog *= 1.0 - uRim;
#endif
    fragColor = vec4(mix(colour, uFog.rgb, fog), alpha);
}
)";

// Reads only the position, at the same location as in kMeshVs, so the same mesh buffers can feed
// it.
const char* const kDepthVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// Depth is written without any code here. No texture is read, so see-through texels fill the depth
// like solid ones.
const char* const kDepthFs = R"(
void main() {}
)";

// With z equal to w the depth comes out as exactly 1.0, so the depth test must accept equal
// values: GL's default of less-than would reject the sky against a buffer cleared to 1.0. A w of 1
// also keeps vRay's interpolation linear across the screen.
const char* const kSkyVs = R"(
layout(location = 0) in vec2 aPos;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vRay;
void main() {
    // The far plane's points lie on a plane in the world, so the way from the eye to them
    // varies linearly across the screen: worked out at the corners, not for every pixel.
    vec4 p = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vRay = p.xyz / p.w - uCamPos;
    // On the far plane: only where nothing was drawn.
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Both halves meet at uHorizon when up is 0, so there is no line between them. An up of 0.25 is
// already halfway to the zenith; from -0.5 down the ground colour stays at 60%. The clamp of s1
// matters because even powers would otherwise draw a second sun opposite the first. The exponents
// add up: 256 + 128 + 16 = 400.
const char* const kSkyFs = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float up = dir.y;
    vec3 c = up > 0.0 ? mix(uHorizon, uZenith, sqrt(up)) : mix(uHorizon, uGround, min(-up * 2.0, 1.0) * 0.6);
    // The sun's disc and glow, sun^400 and sun^16, by squaring: a software GPU pays dearly
    // for pow().
    float s1 = max(dot(dir, -uSunDir), 0.0);
    float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128;
    c += uSunColor * (s256 * s128 * s16 * 1.5 + s16 * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// The texture coordinates pass through unflipped, unlike in kMeshVs, so v = 0 is the first stored
// row. Location 1 holds the uv here and the normal there, so the two vertex layouts cannot be
// swapped.
const char* const kFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 1.0);
}
)";

// A plain coloured shape needs a white texture bound, since the texture is always multiplied in.
// Alphas multiply as well: 0.5 on 0.5 gives 0.25, and the colour is not scaled by it.
const char* const kFlatFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace sf::gl_shaders
