// OpenGL drawing (see GlRenderBackend.h). Per frame: the sun's shadow map fitted to the main
// camera, then per camera the opaque surfaces, the sky where nothing was drawn, the transparent
// surfaces back to front and the particles, into a scene picture at the quality level's scale;
// that is stretched over the window, which takes the 2D pass (or, when pictures are kept, over
// the logical-size picture, which takes the 2D pass and goes to the window). Shaders:
// GlShaders.h.
#include "platform/render/GlRenderBackend.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/render/Canvas2D.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/ViewCull.h"

namespace sf {

namespace {

// Reads a shader's compile or a program's link status; on failure keeps the log in *error and
// deletes the object, so both steps report the same way.
template <class GetStatus, class GetLog, class Delete>
GLuint Checked(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, Delete remove,
               std::string* error) {
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) return object;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    if (error) *error = log;
    remove(object);
    return 0;
}

GLuint Compile(GLenum type, const std::string& defines, const char* body, std::string* error) {
    GLuint s = glCreateShader(type);
    std::string prefix = gl_shaders::Prefix(gl_api::IsDesktopGl());
    const char* parts[3] = {prefix.c_str(), defines.c_str(), body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    return Checked(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, error);
}

GLuint Link(const char* vs, const char* fs, std::string* error, const std::string& defines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, error);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, defines, fs, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return Checked(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, error);
}

// Filtering and wrapping of the bound 2D texture.
void SetSampling(GLint filter, GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

bool InView(const Mat4& viewProj, const DrawItem& item) {
    return BoxInView(viewProj, item.model, item.mesh->boundsMin(), item.mesh->boundsMax());
}

// Vertex attribute `index` of the bound array: `size` values of `type` at `offset` in each vertex.
void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
               size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<void*>(offset));
}

struct FlatVertex {
    float x, y, z, u, v;
    uint8_t r, g, b, a;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// A lit-surface program and the places of its uniforms.
struct MeshProgram {
    GLuint id = 0;
    GLint model, viewProj, color, tex, camPos, fog, rim, time, sunDir, sunColor, hemiSky,
        hemiGround, shininess, lightPos, lightSpot, lightColor, shadowMatrix, shadowBias, shadowMap,
        shadowTexel;
};

// An offscreen picture: colour texture and, for 3D, a depth buffer.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// How far from the camera the sun's shadow reaches: the close fight, where it reads best.
constexpr float kShadowDistance = 45;
constexpr int kMaxPointLights = 8;
// Opaque draws between flushes. A software GPU rasterizes only what was flushed, on its own
// threads: handing over the first draws early lets them be shaded while the rest are sent.
constexpr int kDrawsPerFlush = 32;

}  // namespace

struct GlRenderBackend::State {
    std::function<void()> present;
    std::unordered_map<int, MeshProgram> meshPrograms;
    GLuint flatProgram = 0, depthProgram = 0, skyProgram = 0;
    GLuint white = 0;
    GLuint flatVao = 0, flatVbo = 0, flatIbo = 0;
    GLuint skyVao = 0, skyVbo = 0;
    Target picture;            // the logical size: scene stretched over it, then the 2D pass
    bool keepPicture = false;  // frames go through the picture, for ReadPixels
    bool pictureKept = false;  // the last frame is in the picture
    Target scene;  // the 3D scene at the quality's scale (the picture itself at scale 1)
    GLuint history = 0;
    int historyWidth = 0, historyHeight = 0;
    bool historyValid = false;
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;
    std::unordered_map<uint32_t, GpuMesh> meshes;
    std::unordered_map<uint32_t, GLuint> textures;
    uint32_t nextId = 1;
    // This frame's sun and shadow.
    const LightItem* sun = nullptr;
    bool shadowsOn = false;
    int shadowAge = 1;  // frames since the shadow map was drawn
    bool softShadows = false;
    Mat4 shadowMatrix;  // world to 0..1 texture space
    float shadowTexelWorld = 0;
    std::vector<const DrawItem*> order;  // kept across frames: no allocation per frame
    std::vector<std::pair<float, const DrawItem*>> nearness;  // opaque items by distance
    std::vector<uint32_t> canvasIndices;                      // the 2D pass's seen triangles
    std::vector<std::pair<const DrawBatch2D*, size_t>> canvasBatches;  // and where each starts

    const MeshProgram* ProgramFor(const gl_shaders::MeshVariant& v);
    void EnsureTargets(int w, int h, float scale);
    void EnsureShadowMap(int size);
    GpuMesh& MeshOf(Mesh& m);
    GLuint TextureOf(Texture* t);
    void UseFlat(const Mat4& proj, const std::vector<FlatVertex>& v, const uint32_t* idx,
                 size_t indexCount);
    void DrawFlat(size_t first, size_t count, GLuint texture);
    void DrawShadowMap(const FrameScene& f, const CameraView& cam, int size);
    void DrawSurfaces(const FrameScene& f, const CameraView& cam, bool transparent);
    void DrawSky(const FrameScene& f, const CameraView& cam);
    void DrawParticles(const FrameScene& f, const CameraView& cam);
    void DrawCamera(const FrameScene& f, const CameraView& cam, float scale);
    void DrawCanvas(const FrameScene& f, GLuint fbo, int width, int height);
};

namespace {

void DeleteTarget(Target& t) {
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    glDeleteFramebuffers(1, &t.fbo);
    t = {};
}

// (Re)makes `t` at w x h when its size differs.
void EnsureTarget(Target& t, int w, int h, bool depth) {
    if (t.fbo && t.width == w && t.height == h) return;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        if (depth) glGenRenderbuffers(1, &t.depth);
    }
    t.width = w;
    t.height = h;
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
}

MeshProgram Locate(GLuint id) {
    auto loc = [&](const char* n) { return glGetUniformLocation(id, n); };
    MeshProgram p;
    p.id = id;
    p.model = loc("uModel");
    p.viewProj = loc("uViewProj");
    p.color = loc("uColor");
    p.tex = loc("uTex");
    p.camPos = loc("uCamPos");
    p.fog = loc("uFog");
    p.rim = loc("uRim");
    p.time = loc("uTime");
    p.sunDir = loc("uSunDir");
    p.sunColor = loc("uSunColor");
    p.hemiSky = loc("uHemiSky");
    p.hemiGround = loc("uHemiGround");
    p.shininess = loc("uShininess");
    p.lightPos = loc("uLightPos");
    p.lightSpot = loc("uLightSpot");
    p.lightColor = loc("uLightColor");
    p.shadowMatrix = loc("uShadowMatrix");
    p.shadowBias = loc("uShadowBias");
    p.shadowMap = loc("uShadowMap");
    p.shadowTexel = loc("uShadowTexel");
    return p;
}

void SetColor3(GLint loc, Color c, float scale = 1) {
    glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Where a camera's pixel rectangle lands on a picture drawn at `scale`.
void ScaledRect(const CameraView& cam, float scale, GLint& x, GLint& y, GLsizei& w, GLsizei& h) {
    x = static_cast<GLint>(std::lround(cam.pixelRect.x * scale));
    y = static_cast<GLint>(std::lround(cam.pixelRect.y * scale));
    w = static_cast<GLsizei>(std::lround(cam.pixelRect.width * scale));
    h = static_cast<GLsizei>(std::lround(cam.pixelRect.height * scale));
}

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::function<void()> present,
                                                         std::string* error) {
    auto s = std::make_unique<State>();
    s->present = std::move(present);
    // The plainest surface program proves the sources build here; the others follow on use.
    if (!s->ProgramFor({})) {
        if (error) *error = "the surface shader does not build";
        return nullptr;
    }
    s->flatProgram = Link(gl_shaders::kFlatVs, gl_shaders::kFlatFs, error);
    s->depthProgram = s->flatProgram ? Link(gl_shaders::kDepthVs, gl_shaders::kDepthFs, error) : 0;
    s->skyProgram = s->depthProgram ? Link(gl_shaders::kSkyVs, gl_shaders::kSkyFs, error) : 0;
    if (!s->skyProgram) return nullptr;

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s->white);
    glBindTexture(GL_TEXTURE_2D, s->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetSampling(GL_NEAREST, GL_REPEAT);

    glGenVertexArrays(1, &s->flatVao);
    glGenBuffers(1, &s->flatVbo);
    glGenBuffers(1, &s->flatIbo);
    glBindVertexArray(s->flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s->flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->flatIbo);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), 0);
    Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), offsetof(FlatVertex, u));
    Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex), offsetof(FlatVertex, r));

    // One triangle over the whole view, for the sky.
    const float sky[6] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &s->skyVao);
    glGenBuffers(1, &s->skyVbo);
    glBindVertexArray(s->skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, s->skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof sky, sky, GL_STATIC_DRAW);
    Attribute(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), 0);
    glBindVertexArray(0);
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(s)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<State> state) : s_(std::move(state)) {}

GlRenderBackend::~GlRenderBackend() {
    for (auto& [id, m] : s_->meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : s_->textures)
        glDeleteTextures(1, &t);
    for (auto& [key, p] : s_->meshPrograms)
        glDeleteProgram(p.id);
    if (s_->scene.fbo != s_->picture.fbo) DeleteTarget(s_->scene);
    DeleteTarget(s_->picture);
    glDeleteTextures(1, &s_->white);
    glDeleteTextures(1, &s_->history);
    glDeleteTextures(1, &s_->shadowMap);
    glDeleteFramebuffers(1, &s_->shadowFbo);
    glDeleteVertexArrays(1, &s_->flatVao);
    glDeleteBuffers(1, &s_->flatVbo);
    glDeleteBuffers(1, &s_->flatIbo);
    glDeleteVertexArrays(1, &s_->skyVao);
    glDeleteBuffers(1, &s_->skyVbo);
    glDeleteProgram(s_->flatProgram);
    glDeleteProgram(s_->depthProgram);
    glDeleteProgram(s_->skyProgram);
}

const MeshProgram* GlRenderBackend::State::ProgramFor(const gl_shaders::MeshVariant& v) {
    int key = v.Key();
    auto it = meshPrograms.find(key);
    if (it != meshPrograms.end()) return it->second.id ? &it->second : nullptr;
    GLuint id = Link(gl_shaders::kMeshVs, gl_shaders::kMeshFs, nullptr, gl_shaders::MeshDefines(v));
    // A variant that does not build is remembered as such and drawn with the plainest one.
    MeshProgram& p = meshPrograms[key];
    if (id) p = Locate(id);
    return id ? &p : nullptr;
}

void GlRenderBackend::State::EnsureTargets(int w, int h, float scale) {
    bool pictureChanged = picture.width != w || picture.height != h;
    EnsureTarget(picture, w, h, true);
    int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    bool full = sw == w && sh == h;
    if (full) {
        if (scene.fbo && scene.fbo != picture.fbo) DeleteTarget(scene);
        scene = picture;
    } else {
        if (scene.fbo == picture.fbo) scene = {};
        EnsureTarget(scene, sw, sh, true);
    }
    if (!history) glGenTextures(1, &history);
    if (pictureChanged || historyWidth != scene.width || historyHeight != scene.height) {
        glBindTexture(GL_TEXTURE_2D, history);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, scene.width, scene.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
        historyWidth = scene.width;
        historyHeight = scene.height;
        historyValid = false;
    }
}

void GlRenderBackend::State::EnsureShadowMap(int size) {
    if (shadowFbo && size == shadowSize) return;
    if (!shadowFbo) {
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowMap);
    }
    shadowSize = size;
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Compared in the sampler with bilinear filtering: four texels' verdicts blended.
    SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

GpuMesh& GlRenderBackend::State::MeshOf(Mesh& m) {
    if (!m.backendId) m.backendId = nextId++;
    GpuMesh& g = meshes[m.backendId];
    if (g.vao && m.backendRevision == m.revision()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices().size() * sizeof(MeshVertex)),
                 m.vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices().size() * sizeof(uint32_t)), m.indices().data(),
                 GL_STATIC_DRAW);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), 0);
    Attribute(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    Attribute(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices().size());
    m.backendRevision = m.revision();
    return g;
}

GLuint GlRenderBackend::State::TextureOf(Texture* t) {
    if (!t) return white;
    if (!t->backendId) t->backendId = nextId++;
    GLuint& g = textures[t->backendId];
    if (g && t->backendRevision == t->revision()) return g;
    if (!g) glGenTextures(1, &g);
    glBindTexture(GL_TEXTURE_2D, g);
    if (t->channels() == 1) {
#ifdef __EMSCRIPTEN__
        // WebGL 2 has no channel swizzles: white with that alpha, spelled out for the upload.
        std::vector<uint8_t> rgba(t->pixels().size() * 4, 255);
        for (size_t i = 0; i < t->pixels().size(); ++i)
            rgba[i * 4 + 3] = t->pixels()[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
#else
        // Coverage: one byte a pixel on the GPU too, read back as white with that alpha.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width(), t->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int i = 0; i < 4; ++i)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
#endif
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t->pixels().data());
    }
    SetSampling(GL_LINEAR, GL_REPEAT);
    if (t->mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
    t->backendRevision = t->revision();
    return g;
}

// Selects the flat program with `proj` and streams the vertices and indices into its buffers.
void GlRenderBackend::State::UseFlat(const Mat4& proj, const std::vector<FlatVertex>& v,
                                     const uint32_t* idx, size_t indexCount) {
    glUseProgram(flatProgram);
    glUniformMatrix4fv(glGetUniformLocation(flatProgram, "uProj"), 1, GL_FALSE, proj.m);
    glUniform1i(glGetUniformLocation(flatProgram, "uTex"), 0);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(FlatVertex)), v.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)),
                 idx, GL_STREAM_DRAW);
}

void GlRenderBackend::State::DrawFlat(size_t first, size_t count, GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(uint32_t)));
}

void GlRenderBackend::State::DrawShadowMap(const FrameScene& f, const CameraView& cam, int size) {
    EnsureShadowMap(size);
    Mat4 lightViewProj = FitSunShadow(cam, sun->direction, kShadowDistance, size);
    // Clip space to texture space: x, y and depth from -1..1 to 0..1.
    Mat4 bias;
    for (int i = 0; i < 3; ++i) {
        bias.at(i, i) = 0.5f;
        bias.at(i, 3) = 0.5f;
    }
    shadowMatrix = bias * lightViewProj;
    shadowTexelWorld =
        2.0f / std::max(1e-6f, std::abs(lightViewProj.at(0, 0))) / static_cast<float>(size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram, "uViewProj"), 1, GL_FALSE,
                       lightViewProj.m);
    GLint uModel = glGetUniformLocation(depthProgram, "uModel");
    for (const DrawItem& item : f.items) {
        if (!(cam.cullingMask & (1u << (item.layer & 31)))) continue;
        if (!item.castShadows || item.material->transparent || item.material->unlit) continue;
        if (!InView(lightViewProj, item)) continue;
        // Closed solids cast with the faces turned to the sun alone: half the fill.
        if (item.mesh->closed)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        GpuMesh& g = MeshOf(*item.mesh);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, item.model.m);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderBackend::State::DrawSurfaces(const FrameScene& f, const CameraView& cam,
                                          bool transparent) {
    Mat4 viewProj = cam.projection * cam.view;
    order.clear();
    for (const DrawItem& item : f.items)
        if ((cam.cullingMask & (1u << (item.layer & 31))) &&
            item.material->transparent == transparent && InView(viewProj, item))
            order.push_back(&item);
    if (order.empty()) return;
    auto distance = [&](const DrawItem* d) {
        Vec3 p{d->model.m[12], d->model.m[13], d->model.m[14]};
        return (p - cam.position).sqrMagnitude();
    };
    // Transparent ones back to front, so the blend is right; opaque ones front to back, so
    // the depth test turns hidden pixels away before they are shaded (a software renderer
    // spends most of its frame shading), by material where they are as near.
    if (transparent) {
        std::sort(order.begin(), order.end(),
                  [&](const DrawItem* a, const DrawItem* b) { return distance(a) > distance(b); });
    } else {
        nearness.clear();
        for (const DrawItem* d : order)
            nearness.push_back({distance(d), d});
        std::sort(nearness.begin(), nearness.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->material < b.second->material;
        });
        for (size_t i = 0; i < nearness.size(); ++i)
            order[i] = nearness[i].second;
    }

    int pointLights = 0;
    float pos[kMaxPointLights * 4] = {}, spot[kMaxPointLights * 4] = {},
                                col[kMaxPointLights * 3] = {};
    for (const LightItem& l : f.lights) {
        if (l.type == LightType::Directional || pointLights == kMaxPointLights) continue;
        int i = pointLights++;
        float p[4] = {l.position.x, l.position.y, l.position.z, std::max(l.range, 0.001f)};
        float cosHalf =
            l.type == LightType::Spot
                ? std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                : -2.0f;
        float d[4] = {l.direction.x, l.direction.y, l.direction.z, cosHalf};
        std::memcpy(pos + i * 4, p, sizeof p);
        std::memcpy(spot + i * 4, d, sizeof d);
        col[i * 3] = l.color.r * l.intensity;
        col[i * 3 + 1] = l.color.g * l.intensity;
        col[i * 3 + 2] = l.color.b * l.intensity;
    }
    int slots = gl_shaders::PointLightSlots(pointLights);
    // Hemisphere light: the map's ambient, bluer from the sky above, warmer from the ground.
    Color skyTint = f.sky.present ? f.sky.zenith : Color(1, 1, 1, 1);
    Color groundTint = f.sky.present ? f.sky.ground : Color(1, 1, 1, 1);
    Color hemiSky = f.ambient * Mix(Color(1, 1, 1, 1), skyTint, 0.3f) * 1.15f;
    Color hemiGround = f.ambient * Mix(Color(1, 1, 1, 1), groundTint, 0.3f) * 0.7f;
    Color fog = f.sky.present ? f.sky.fogColor : Color();
    float fogDensity = f.sky.present ? f.sky.fogDensity : 0;

    const MeshProgram* current = nullptr;
    const Material* bound = nullptr;
    int drawn = 0;
    for (const DrawItem* item : order) {
        const Material& m = *item->material;
        gl_shaders::MeshVariant v;
        v.unlit = m.unlit;
        v.water = m.water && !m.unlit;
        v.pointLights = m.unlit ? 0 : slots;
        v.shadows = shadowsOn && !m.unlit;
        v.softShadows = v.shadows && softShadows;
        // Map surfaces have neither: their pixels skip the rim, the held-weapon light and the
        // highlight altogether.
        v.rim = !m.unlit && m.rim > 0;
        v.shiny = !m.unlit && m.shininess > 0;
        const MeshProgram* p = ProgramFor(v);
        if (!p) p = ProgramFor({});
        if (!p) return;
        if (p != current) {
            current = p;
            bound = nullptr;
            glUseProgram(p->id);
            glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m);
            glUniform1i(p->tex, 0);
            glUniform3f(p->camPos, cam.position.x, cam.position.y, cam.position.z);
            glUniform4f(p->fog, fog.r, fog.g, fog.b, fogDensity);
            glUniform1f(p->time, f.time);
            if (sun) {
                glUniform3f(p->sunDir, sun->direction.x, sun->direction.y, sun->direction.z);
                SetColor3(p->sunColor, sun->color, sun->intensity);
            } else {
                glUniform3f(p->sunDir, 0, -1, 0);
                glUniform3f(p->sunColor, 0, 0, 0);
            }
            SetColor3(p->hemiSky, hemiSky);
            SetColor3(p->hemiGround, hemiGround);
            if (v.pointLights > 0) {
                glUniform4fv(p->lightPos, v.pointLights, pos);
                glUniform4fv(p->lightSpot, v.pointLights, spot);
                glUniform3fv(p->lightColor, v.pointLights, col);
            }
            if (v.shadows) {
                glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
                glUniform1f(p->shadowBias, shadowTexelWorld * 1.5f);
                glUniform1f(p->shadowTexel, 1.0f / static_cast<float>(shadowSize));
                glUniform1i(p->shadowMap, 1);
            }
        }
        if (&m != bound) {
            bound = &m;
            glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform1f(p->rim, m.unlit ? 0.0f : std::clamp(m.rim, 0.0f, 1.0f));
            glUniform1f(p->shininess, std::clamp(m.shininess, 0.0f, 1.0f));
            glBindTexture(GL_TEXTURE_2D, TextureOf(m.mainTexture.get()));
        }
        // Back faces of closed meshes are never seen; open sheets show both sides.
        if (item->mesh->closed && !transparent)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        GpuMesh& g = MeshOf(*item->mesh);
        glUniformMatrix4fv(p->model, 1, GL_FALSE, item->model.m);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        if (!transparent && ++drawn % kDrawsPerFlush == 0) glFlush();
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderBackend::State::DrawSky(const FrameScene& f, const CameraView& cam) {
    Mat4 inverse = (cam.projection * cam.view).Inverse();
    glUseProgram(skyProgram);
    auto loc = [&](const char* n) { return glGetUniformLocation(skyProgram, n); };
    glUniformMatrix4fv(loc("uInvViewProj"), 1, GL_FALSE, inverse.m);
    glUniform3f(loc("uCamPos"), cam.position.x, cam.position.y, cam.position.z);
    SetColor3(loc("uZenith"), f.sky.zenith);
    SetColor3(loc("uHorizon"), f.sky.horizon);
    SetColor3(loc("uGround"), f.sky.ground);
    if (sun) {
        glUniform3f(loc("uSunDir"), sun->direction.x, sun->direction.y, sun->direction.z);
        SetColor3(loc("uSunColor"), sun->color, std::min(sun->intensity, 1.5f));
    } else {
        glUniform3f(loc("uSunDir"), 0, -1, 0);
        glUniform3f(loc("uSunColor"), 0, 0, 0);
    }
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::State::DrawParticles(const FrameScene& f, const CameraView& cam) {
    if (f.particles.empty()) return;
    Mat4 camWorld = cam.view.Inverse();
    Vec3 right = camWorld.MultiplyVector(Vec3::right()).normalized();
    Vec3 up = camWorld.MultiplyVector(Vec3::up()).normalized();
    std::vector<FlatVertex> v;
    std::vector<uint32_t> idx;
    v.reserve(f.particles.size() * 4);
    for (const ParticleItem& p : f.particles) {
        Color32 c = Color32::From(p.color);
        Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        uint32_t b = static_cast<uint32_t>(v.size());
        for (Vec3 q :
             {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u})
            v.push_back({q.x, q.y, q.z, 0, 0, c.r, c.g, c.b, c.a});
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    UseFlat(cam.projection * cam.view, v, idx.data(), idx.size());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    DrawFlat(0, idx.size(), white);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::State::DrawCamera(const FrameScene& f, const CameraView& cam, float scale) {
    GLint x, y;
    GLsizei w, h;
    ScaledRect(cam, scale, x, y, w, h);
    if (w <= 0 || h <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    if (cam.clear == CameraClear::SolidColor) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear == CameraClear::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // left-handed: front faces wind clockwise on screen
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsOn ? shadowMap : 0);
    glActiveTexture(GL_TEXTURE0);
    DrawSurfaces(f, cam, false);
    // The sky fills what no surface covered, so only those pixels pay for it.
    if (f.sky.present && cam.clear == CameraClear::SolidColor) DrawSky(f, cam);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawSurfaces(f, cam, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawParticles(f, cam);

    // Motion blur: the previous picture lingers over this camera's area.
    if (cam.motionBlur > 0 && historyValid) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        float a = std::min(cam.motionBlur, 0.95f);
        uint8_t alpha = static_cast<uint8_t>(a * 255);
        float W = static_cast<float>(scene.width), H = static_cast<float>(scene.height);
        std::vector<FlatVertex> v = {{0, 0, 0, 0, 0, 255, 255, 255, alpha},
                                     {W, 0, 0, 1, 0, 255, 255, 255, alpha},
                                     {W, H, 0, 1, 1, 255, 255, 255, alpha},
                                     {0, H, 0, 0, 1, 255, 255, 255, alpha}};
        std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
        // Bottom-left pixel space, as the texture is stored.
        Mat4 proj = Mat4::Ortho2D(W, -H);
        proj.at(1, 3) = -1.0f;
        glViewport(0, 0, scene.width, scene.height);
        UseFlat(proj, v, idx.data(), idx.size());
        DrawFlat(0, idx.size(), history);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
}

// The 2D pass over what `fbo` holds, `width` x `height` pixels.
void GlRenderBackend::State::DrawCanvas(const FrameScene& f, GLuint fbo, int width, int height) {
    const Canvas2D* canvas = f.canvas;
    if (!canvas || canvas->batches().empty()) return;
    std::vector<FlatVertex> v;
    v.reserve(canvas->vertices().size());
    // The canvas lays out in its own size; scale it onto the picture.
    float sx = static_cast<float>(width) / std::max(1.0f, canvas->size().x);
    float sy = static_cast<float>(height) / std::max(1.0f, canvas->size().y);
    for (const Vertex2D& p : canvas->vertices())
        v.push_back({p.position.x * sx, p.position.y * sy, 0, p.uv.x, p.uv.y, p.color.r, p.color.g,
                     p.color.b, p.color.a});
    // A triangle whose corners are all clear changes no pixel under this blend, yet a software
    // GPU blends every pixel it covers: a clear full-screen overlay (the damage flash at rest)
    // costs a whole pass.
    const std::vector<uint32_t>& indices = canvas->indices();
    canvasIndices.clear();
    canvasBatches.clear();
    for (const DrawBatch2D& b : canvas->batches()) {
        const size_t first = canvasIndices.size();
        const size_t end = std::min<size_t>(indices.size(), size_t{b.firstIndex} + b.indexCount);
        for (size_t t = b.firstIndex; t + 3 <= end; t += 3) {
            const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
            if (i0 >= v.size() || i1 >= v.size() || i2 >= v.size()) continue;
            if (v[i0].a == 0 && v[i1].a == 0 && v[i2].a == 0) continue;
            canvasIndices.insert(canvasIndices.end(), {i0, i1, i2});
        }
        if (canvasIndices.size() > first) canvasBatches.emplace_back(&b, first);
    }
    if (canvasBatches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    Mat4 proj = Mat4::Ortho2D(static_cast<float>(width), static_cast<float>(height));
    UseFlat(proj, v, canvasIndices.data(), canvasIndices.size());
    for (size_t i = 0; i < canvasBatches.size(); ++i) {
        const DrawBatch2D& b = *canvasBatches[i].first;
        const size_t first = canvasBatches[i].second;
        const size_t count =
            (i + 1 < canvasBatches.size() ? canvasBatches[i + 1].second : canvasIndices.size()) -
            first;
        // Clip rectangles are top-left based; GL scissors from the bottom left.
        GLint cx = static_cast<GLint>(b.clip.x * sx);
        GLint cw = static_cast<GLint>(b.clip.width * sx);
        GLint ch = static_cast<GLint>(b.clip.height * sy);
        GLint cy = height - static_cast<GLint>(b.clip.y * sy) - ch;
        if (cw <= 0 || ch <= 0) continue;
        glScissor(cx, cy, cw, ch);
        DrawFlat(first, count, TextureOf(b.texture.get()));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

void GlRenderBackend::Draw(const FrameScene& f) {
    State& s = *s_;
    RenderQuality quality = QualitySettings(f.qualityLevel);
    float scale = std::clamp(quality.renderScale, 0.25f, 1.0f);
    s.EnsureTargets(std::max(1, f.width), std::max(1, f.height), scale);
    scale = static_cast<float>(s.scene.width) / static_cast<float>(s.picture.width);
    // Only the scene is cleared: whatever else is drawn into is covered whole by a stretch.
    glBindFramebuffer(GL_FRAMEBUFFER, s.scene.fbo);
    glViewport(0, 0, s.scene.width, s.scene.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The sun: the first directional light; it casts the shadow when it asks to and the
    // quality level has shadows. The map is fitted to the camera that covers most of the
    // screen (the player's view, not an overlay).
    s.sun = nullptr;
    for (const LightItem& l : f.lights)
        if (l.type == LightType::Directional) {
            s.sun = &l;
            break;
        }
    const CameraView* main = nullptr;
    for (const CameraView& c : f.cameras)
        if (!main || c.pixelRect.width * c.pixelRect.height >=
                         main->pixelRect.width * main->pixelRect.height)
            main = &c;
    s.shadowsOn = s.sun && s.sun->shadows && quality.shadowMapSize > 0 && main;
    s.softShadows = quality.softShadows;
    // The map is redrawn every other frame (its matrix goes with it): static shadows stay put
    // and a moving soldier's shadow trails by one frame, for half the cost.
    if (s.shadowsOn && (s.shadowAge >= 1 || quality.shadowMapSize != s.shadowSize)) {
        s.DrawShadowMap(f, *main, quality.shadowMapSize);
        s.shadowAge = 0;
    } else if (s.shadowsOn) {
        ++s.shadowAge;
    } else {
        s.shadowAge = 1;  // shadows back on: drawn at once
    }

    bool blur = false;
    for (const CameraView& cam : f.cameras) {
        s.DrawCamera(f, cam, scale);
        blur = blur || cam.motionBlur > 0;
    }
    // The blurred scene is what the next frame's blur reads; without blur it is not kept.
    glBindFramebuffer(GL_FRAMEBUFFER, s.scene.fbo);
    if (blur) {
        glBindTexture(GL_TEXTURE_2D, s.history);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, s.scene.width, s.scene.height);
    }
    s.historyValid = blur;
    // The 2D pass goes where the frame ends: the window, unless the picture is kept for
    // reading back. Each full-screen stretch spared is a few milliseconds on a software GPU.
    const int windowWidth = std::max(1, f.windowWidth), windowHeight = std::max(1, f.windowHeight);
    const bool keep = s.keepPicture;
    const Target out = keep ? s.picture : Target{0, 0, 0, windowWidth, windowHeight};
    if (s.scene.fbo != out.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out.fbo);
        glBlitFramebuffer(0, 0, s.scene.width, s.scene.height, 0, 0, out.width, out.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    s.DrawCanvas(f, out.fbo, out.width, out.height);
    if (keep) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.picture.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.picture.width, s.picture.height, 0, 0, windowWidth, windowHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    s.pictureKept = keep;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.sun = nullptr;
    if (s.present) s.present();
}

std::string GlRenderBackend::deviceName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void GlRenderBackend::Finish() {
    glFinish();
}

void GlRenderBackend::KeepPictures(bool keep) {
    s_->keepPicture = keep;
}

bool GlRenderBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    State& s = *s_;
    if (!s.picture.fbo || !s.pictureKept) return false;
    width = s.picture.width;
    height = s.picture.height;
    std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, s.picture.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(flipped.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                    flipped.data() + static_cast<size_t>(height - 1 - y) * row, row);
    return true;
}

}  // namespace sf
