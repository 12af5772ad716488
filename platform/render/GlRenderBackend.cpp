// OpenGL drawing (see GlRenderBackend.h). One shader source serves desktop GL 3.3 and GL ES 3.0:
// only the version line and the precision prefix differ.
#include "platform/render/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <cstring>
#include <unordered_map>

#include "platform/render/Canvas2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sf {

namespace {

const char* ShaderPrefix() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\n";
}

constexpr int kMaxLights = 8;

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, w: 0 directional, 1 point
uniform vec4 uLightDir[8];    // xyz direction the light travels, w: range
uniform vec3 uLightColor[8];  // colour times intensity
out vec4 fragColor;
void main() {
    vec4 base = uColor * texture(uTex, vUv);
    if (uUnlit == 1) { fragColor = base; return; }
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight;
        float fall = 1.0;
        if (uLightPos[i].w < 0.5) {
            toLight = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            toLight = d / max(dist, 0.0001);
            float k = clamp(1.0 - dist / max(uLightDir[i].w, 0.0001), 0.0, 1.0);
            fall = k * k;
        }
        // Both sides lit: thin parts (quads, planes) look right from behind too.
        light += uLightColor[i] * abs(dot(n, toLight)) * fall;
    }
    fragColor = vec4(base.rgb * light, base.a);
}
)";

const char* kFlatVs = R"(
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

const char* kFlatFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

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

GLuint Compile(GLenum type, const char* body, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {ShaderPrefix(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return Checked(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, error);
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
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

}  // namespace

struct GlRenderBackend::State {
    std::function<void()> present;
    GLuint meshProgram = 0, flatProgram = 0;
    GLuint white = 0;
    GLuint flatVao = 0, flatVbo = 0, flatIbo = 0;
    GLuint fbo = 0, color = 0, depth = 0, history = 0;
    int width = 0, height = 0;
    bool historyValid = false;
    std::unordered_map<uint32_t, GpuMesh> meshes;
    std::unordered_map<uint32_t, GLuint> textures;
    uint32_t nextId = 1;

    void EnsureTarget(int w, int h);
    GpuMesh& MeshOf(Mesh& m);
    GLuint TextureOf(Texture* t);
    void UseFlat(const Mat4& proj, const std::vector<FlatVertex>& v, const uint32_t* idx,
                 size_t indexCount);
    void DrawFlat(const std::vector<FlatVertex>& v, const std::vector<uint32_t>& idx, size_t first,
                  size_t count, GLuint texture);
    void DrawCamera(const FrameScene& f, const CameraView& cam);
    void DrawCanvas(const FrameScene& f);
};

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::function<void()> present,
                                                         std::string* error) {
    auto s = std::make_unique<State>();
    s->present = std::move(present);
    s->meshProgram = Link(kMeshVs, kMeshFs, error);
    s->flatProgram = s->meshProgram ? Link(kFlatVs, kFlatFs, error) : 0;
    if (!s->flatProgram) return nullptr;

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
    glDeleteTextures(1, &s_->white);
    glDeleteTextures(1, &s_->color);
    glDeleteTextures(1, &s_->history);
    glDeleteRenderbuffers(1, &s_->depth);
    glDeleteFramebuffers(1, &s_->fbo);
    glDeleteVertexArrays(1, &s_->flatVao);
    glDeleteBuffers(1, &s_->flatVbo);
    glDeleteBuffers(1, &s_->flatIbo);
    glDeleteProgram(s_->meshProgram);
    glDeleteProgram(s_->flatProgram);
}

void GlRenderBackend::State::EnsureTarget(int w, int h) {
    if (fbo && w == width && h == height) return;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color);
        glGenTextures(1, &history);
        glGenRenderbuffers(1, &depth);
    }
    width = w;
    height = h;
    for (GLuint t : {color, history}) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    historyValid = false;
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    SetSampling(GL_LINEAR, GL_REPEAT);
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

void GlRenderBackend::State::DrawFlat(const std::vector<FlatVertex>& v,
                                      const std::vector<uint32_t>& idx, size_t first, size_t count,
                                      GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(uint32_t)));
    (void)v;
    (void)idx;
}

void GlRenderBackend::State::DrawCamera(const FrameScene& f, const CameraView& cam) {
    GLint x = static_cast<GLint>(cam.pixelRect.x), y = static_cast<GLint>(cam.pixelRect.y);
    GLsizei w = static_cast<GLsizei>(cam.pixelRect.width);
    GLsizei h = static_cast<GLsizei>(cam.pixelRect.height);
    if (w <= 0 || h <= 0) return;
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
    glDisable(GL_CULL_FACE);
    Mat4 viewProj = cam.projection * cam.view;

    glUseProgram(meshProgram);
    auto loc = [&](const char* n) { return glGetUniformLocation(meshProgram, n); };
    glUniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform3f(loc("uAmbient"), f.ambient.r, f.ambient.g, f.ambient.b);
    int lights = static_cast<int>(std::min<size_t>(f.lights.size(), kMaxLights));
    float pos[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {}, col[kMaxLights * 3] = {};
    for (int i = 0; i < lights; ++i) {
        const LightItem& l = f.lights[static_cast<size_t>(i)];
        float point = l.type == LightType::Point ? 1.0f : 0.0f;
        float p[4] = {l.position.x, l.position.y, l.position.z, point};
        float d[4] = {l.direction.x, l.direction.y, l.direction.z, l.range};
        std::memcpy(pos + i * 4, p, sizeof p);
        std::memcpy(dir + i * 4, d, sizeof d);
        col[i * 3] = l.color.r * l.intensity;
        col[i * 3 + 1] = l.color.g * l.intensity;
        col[i * 3 + 2] = l.color.b * l.intensity;
    }
    glUniform1i(loc("uLightCount"), lights);
    glUniform4fv(loc("uLightPos"), kMaxLights, pos);
    glUniform4fv(loc("uLightDir"), kMaxLights, dir);
    glUniform3fv(loc("uLightColor"), kMaxLights, col);
    glUniform1i(loc("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    GLint uModel = loc("uModel"), uColor = loc("uColor"), uUnlit = loc("uUnlit");
    // Opaque first, then the transparent ones over them.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (const DrawItem& item : f.items) {
            if (!(cam.cullingMask & (1u << (item.layer & 31)))) continue;
            if (item.material->transparent != (pass == 1)) continue;
            GpuMesh& g = MeshOf(*item.mesh);
            glUniformMatrix4fv(uModel, 1, GL_FALSE, item.model.m);
            const Color& c = item.material->color;
            glUniform4f(uColor, c.r, c.g, c.b, c.a);
            glUniform1i(uUnlit, item.material->unlit ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, TextureOf(item.material->mainTexture.get()));
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        }
    }
    glDepthMask(GL_TRUE);

    // Particles: camera-facing squares, blended, drawn after the opaque scene.
    if (!f.particles.empty()) {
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
        UseFlat(viewProj, v, idx.data(), idx.size());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        DrawFlat(v, idx, 0, idx.size(), white);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_BLEND);

    // Motion blur: the previous picture lingers over this camera's area.
    if (cam.motionBlur > 0 && historyValid) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        float a = std::min(cam.motionBlur, 0.95f);
        uint8_t alpha = static_cast<uint8_t>(a * 255);
        float W = static_cast<float>(width), H = static_cast<float>(height);
        std::vector<FlatVertex> v = {{0, 0, 0, 0, 0, 255, 255, 255, alpha},
                                     {W, 0, 0, 1, 0, 255, 255, 255, alpha},
                                     {W, H, 0, 1, 1, 255, 255, 255, alpha},
                                     {0, H, 0, 0, 1, 255, 255, 255, alpha}};
        std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
        // Bottom-left pixel space, as the texture is stored.
        Mat4 proj = Mat4::Ortho2D(W, -H);
        proj.at(1, 3) = -1.0f;
        glViewport(0, 0, width, height);
        UseFlat(proj, v, idx.data(), idx.size());
        DrawFlat(v, idx, 0, idx.size(), history);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::State::DrawCanvas(const FrameScene& f) {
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
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    Mat4 proj = Mat4::Ortho2D(static_cast<float>(width), static_cast<float>(height));
    UseFlat(proj, v, canvas->indices().data(), canvas->indices().size());
    for (const DrawBatch2D& b : canvas->batches()) {
        // Clip rectangles are top-left based; GL scissors from the bottom left.
        GLint cx = static_cast<GLint>(b.clip.x * sx);
        GLint cw = static_cast<GLint>(b.clip.width * sx);
        GLint ch = static_cast<GLint>(b.clip.height * sy);
        GLint cy = height - static_cast<GLint>(b.clip.y * sy) - ch;
        if (cw <= 0 || ch <= 0) continue;
        glScissor(cx, cy, cw, ch);
        DrawFlat(v, canvas->indices(), b.firstIndex, b.indexCount, TextureOf(b.texture.get()));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

void GlRenderBackend::Draw(const FrameScene& f) {
    State& s = *s_;
    s.EnsureTarget(std::max(1, f.width), std::max(1, f.height));
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraView& cam : f.cameras)
        s.DrawCamera(f, cam);
    // The blurred scene, before the 2D pass, is what the next frame's blur reads.
    glBindTexture(GL_TEXTURE_2D, s.history);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, s.width, s.height);
    s.historyValid = true;
    s.DrawCanvas(f);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, std::max(1, f.windowWidth),
                      std::max(1, f.windowHeight), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (s.present) s.present();
}

std::string GlRenderBackend::deviceName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void GlRenderBackend::Finish() {
    glFinish();
}

bool GlRenderBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    State& s = *s_;
    if (!s.fbo) return false;
    width = s.width;
    height = s.height;
    std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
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
