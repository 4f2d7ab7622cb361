/*
 * Implements the render backend over OpenGL 3.3 core. Drawing goes into an 800 x 600 offscreen
 * frame buffer, or a render target buffer, and Present copies it letterboxed into the window. Each
 * 256 x 256 texture is one layer of an array texture of 64 layers, and its id encodes both the
 * array and the layer. Each blend setup has its own program, built from one shared vertex shader
 * and a fragment shader specialised by defines. Status and Reset model device loss: while
 * needsReset_ holds, the create calls fail and draws do nothing, and Init must succeed before any
 * other call.
 */
#include "gfx/gl/gl_backend.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/blend_setup.h"
#include "gfx/gl/gl_functions.h"
#include "gfx/render_target_surface.h"
#include "platform/gl_context.h"
#include "platform/video.h"

namespace gfx::gl {

namespace {

// Maps logical pixels onto clip space without a y flip, so GL row 0 holds the top row and Present
// flips it. Example: x = 399.5 gives (399.5 + 0.5) / 400 - 1 = 0, the screen's middle.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;  // z: the texture's layer
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
// Interpolated: a quad whose corners differ in colour (the fading edges of
// smooth shapes) is shaded across; the fragment rounds it to 8-bit steps.
noperspective out vec4 vColor;
flat out float vLayer;
// Every vertex has w = 1: plain linear interpolation gives the same values
// as the perspective-correct kind without its division per pixel.
noperspective out vec2 vUv;
void main() {
    vColor = aColor;
    vLayer = aPos.z;
    vUv = aUv;
    // Logical pixel (x, y) is sampled at the vertex point (x, y): shift by
    // half a pixel onto the frame's pixel centres. The frame buffer holds
    // the top row first (y grows downwards), so edges that pass exactly
    // through pixel centres fall to the same side as in the software
    // rasterizer.
    gl_Position = vec4((aPos.x + 0.5) / 400.0 - 1.0, (aPos.y + 0.5) / 300.0 - 1.0, 0.0, 1.0);
}
)";

// Operation codes: 0 texture, 1 diffuse, 2 modulate, 3 disabled (diffuse).
const char* kFragmentShader = R"(
noperspective in vec4 vColor;
flat in float vLayer;
noperspective in vec2 vUv;
uniform sampler2DArray uTex;
out vec4 oColor;
vec4 Quantize(vec4 v) { return floor(v * 255.0 + 0.5) / 255.0; }
vec4 Op(int op, vec4 t, vec4 d) {
    if (op == 0) return t;
    if (op == 2) return Quantize(t * d);
    return d;
}
void main() {
    vec4 t = TEXTURED ? texture(uTex, vec3(vUv, vLayer)) : vec4(0.0, 0.0, 0.0, 1.0);
    vec4 d = Quantize(vColor);
    vec4 c = Op(COLOR_OP, t, d);
    float a = Op(ALPHA_OP, t, d).a;
    if (ALPHA_TEST && a < 0.5 / 255.0) discard;
    oColor = vec4(c.rgb, a);
}
)";

// Gives the codes the fragment shader's Op tests. Any other operation takes 3, which Op treats
// like 1 and returns the diffuse colour.
int OpCode(TexOp op) {
    switch (op) {
    case TexOp::kSelectTexture: return 0;
    case TexOp::kSelectDiffuse: return 1;
    case TexOp::kModulate: return 2;
    default: return 3;
    }
}

// Blend factors not listed here fall through to GL_SRC_COLOR.
GLenum Factor(BlendFactor f) {
    switch (f) {
    case BlendFactor::kZero: return GL_ZERO;
    case BlendFactor::kOne: return GL_ONE;
    case BlendFactor::kSrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::kInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_SRC_COLOR;
    }
}

struct TexFormatGl {
    GLint internal;
    GLenum format, type;
};

// Sets the GL internal format, pixel format and type for the three texture formats, and returns
// false for any other. TextureFormatOk and TextureCreate use that false to refuse a format.
bool FormatFor(PixelFormat f, TexFormatGl* out) {
    switch (f) {
    case PixelFormat::kA8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
    case PixelFormat::kA4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case PixelFormat::kA1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    default: return false;
    }
}

// The 256 x 256 textures are layers of array textures of this many layers
// each, so that one draw can take quads of up to that many textures.
constexpr uint32_t kLayersPerArray = 64;

// Implements both the backend and the render-target surface over one GL context, which it owns.
class GlBackend final : public RenderBackend, public RenderTargetSurface {
public:
    explicit GlBackend(std::unique_ptr<platform::GlContext> ctx) : ctx_(std::move(ctx)) {}
    ~GlBackend() override { DeviceObjectsRelease(); }

    // Loads every function BF_GL_FUNCTIONS names, and fails on the first one missing.
    // GetGraphicsResetStatus is optional: when it is null, Status reports loss only through
    // ForceLoss.
    bool Init() {
#define BF_GL_LOAD(type, name) \
    f_.name = reinterpret_cast<type>(ctx_->ProcAddress("gl" #name)); \
    if (!f_.name) { std::fprintf(stderr, "brackenfold: OpenGL lacks gl%s\n", #name); return false; }
        BF_GL_FUNCTIONS(BF_GL_LOAD)
#undef BF_GL_LOAD
        f_.GetGraphicsResetStatus =
            reinterpret_cast<PFNGLGETGRAPHICSRESETSTATUSPROC>(ctx_->ProcAddress("glGetGraphicsResetStatus"));
        return DeviceObjectsCreate();
    }

    const char* Name() const override { return "gl"; }
    BackendCaps Caps() const override {
        BackendCaps c;
        c.layeredTextures = true;
        return c;
    }
    PixelFormat DesktopFormat() const override { return PixelFormat::kX8R8G8B8; }
    bool DisplayFormatOk(PixelFormat f) const override { return FormatInfo(f) != nullptr; }
    bool TextureFormatOk(PixelFormat, PixelFormat t) const override {
        TexFormatGl g;
        return FormatFor(t, &g);
    }
    // Once a context reset is seen it stays lost, because contextLost_ is never cleared. Example:
    // ForceLoss(2) makes queries return Lost, Lost, then NotReset until Reset, then Ok.
    DeviceStatus Status() override {
        if (f_.GetGraphicsResetStatus && f_.GetGraphicsResetStatus() != GL_NO_ERROR) contextLost_ = true;
        if (contextLost_) return DeviceStatus::kLost;
        if (lostQueries_ > 0) {
            --lostQueries_;
            return DeviceStatus::kLost;
        }
        return needsReset_ ? DeviceStatus::kNotReset : DeviceStatus::kOk;
    }
    // Refuses while lost. Otherwise it only reapplies vsync: every GL object survives, so nothing
    // has to be recreated.
    bool Reset(const PresentParams& params) override {
        if (contextLost_ || lostQueries_ > 0) return false;
        ctx_->VsyncSet(params.vsync);
        needsReset_ = false;
        return true;
    }
    // Sets needsReset_, so the create calls and draws stop until a Reset succeeds.
    void ForceLoss(int lostQueries) override {
        lostQueries_ = lostQueries;
        needsReset_ = true;
    }

    // Looks for a live array of the same format with a free layer before it allocates anything.
    TextureId TextureCreate(PixelFormat format) override {
        TexFormatGl g;
        if (needsReset_ || !FormatFor(format, &g)) return 0;
        // A free layer of an array of this format, else a new array (in
        // the place of a deleted one where there is one).
        uint32_t a = 0;
        while (a < arrays_.size() &&
               (!arrays_[a].texture || arrays_[a].format != format || arrays_[a].used == kLayersPerArray)) {
            ++a;
        }
        // No array fits, so it makes a new one with 64 layers and no mip levels, in the first
        // deleted slot or else appended. Afterwards it rebinds boundArray_, leaving the draw state
        // as it was.
        if (a == arrays_.size()) {
            a = 0;
            while (a < arrays_.size() && arrays_[a].texture) ++a;
            GLuint t = 0;
            f_.GenTextures(1, &t);
            if (!t) return 0;
            f_.BindTexture(GL_TEXTURE_2D_ARRAY, t);
            f_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
            f_.TexImage3D(GL_TEXTURE_2D_ARRAY, 0, g.internal, kTextureSize, kTextureSize, kLayersPerArray, 0, g.format,
                          g.type, nullptr);
            f_.BindTexture(GL_TEXTURE_2D_ARRAY, boundArray_);
            if (a == arrays_.size()) arrays_.emplace_back();
            arrays_[a] = {t, format, 0, 0};
        }
        LayerArray& arr = arrays_[a];
        uint32_t layer = 0;
        while (arr.taken & (1ull << layer)) ++layer;
        arr.taken |= 1ull << layer;
        ++arr.used;
        // Ids: 1 + array x layers + layer, so an id names its place.
        return TextureId(1 + a * kLayersPerArray + layer);
    }
    // Frees the layer. When the array's last layer goes, it deletes the array and leaves its slot
    // empty, with texture 0, for TextureCreate to reuse.
    void TextureRelease(TextureId t) override {
        uint32_t a = 0, layer = 0;
        if (!Place(t, &a, &layer)) return;
        LayerArray& arr = arrays_[a];
        arr.taken &= ~(1ull << layer);
        if (--arr.used > 0) return;
        if (boundArray_ == arr.texture) {
            f_.BindTexture(GL_TEXTURE_2D_ARRAY, 0);
            boundArray_ = 0;
        }
        f_.DeleteTextures(1, &arr.texture);
        arr = {0, PixelFormat::kUnknown, 0, 0};
    }
    // The group is the array index plus one, so no group is 0. Quads whose textures share a group
    // can be drawn in one call.
    bool TextureLayer(TextureId t, uint32_t* group, uint32_t* layer) const override {
        uint32_t a = 0;
        if (!Place(t, &a, layer)) return false;
        *group = a + 1;
        return true;
    }
    // Fails while a reset is pending, like the other create calls.
    bool StagingCreate(PixelFormat format) override {
        if (needsReset_) return false;
        staging_.Create(format);
        return true;
    }
    void StagingRelease() override { staging_.Release(); }
    bool StagingLock(uint8_t** bits, uint32_t* pitch) override { return staging_.Lock(bits, pitch); }
    void StagingUnlock() override {}
    // Uploads the whole staging image into one layer. The staging format must equal the array's
    // format, and the staging memory must not be empty. Afterwards it restores the bound array.
    bool TextureUpdate(TextureId t) override {
        TexFormatGl g;
        uint32_t a = 0, layer = 0;
        if (!Place(t, &a, &layer) || arrays_[a].format != staging_.format || !FormatFor(staging_.format, &g) ||
            staging_.bytes.empty()) {
            return false;
        }
        f_.BindTexture(GL_TEXTURE_2D_ARRAY, arrays_[a].texture);
        // Alignment 1 makes GL read the staging rows with no padding assumed.
        f_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        f_.TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, GLint(layer), kTextureSize, kTextureSize, 1, g.format, g.type,
                         staging_.bytes.data());
        f_.BindTexture(GL_TEXTURE_2D_ARRAY, boundArray_);
        return true;
    }
    // Keeps the buffer object made in DeviceObjectsCreate and only gives it new storage of
    // vertices x sizeof(Vertex) bytes.
    bool VertexBufferCreate(uint32_t vertices) override {
        if (needsReset_) return false;
        vbSize_ = vertices * sizeof(Vertex);
        f_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        f_.BufferData(GL_ARRAY_BUFFER, vbSize_, nullptr, GL_STREAM_DRAW);
        return true;
    }
    // Zeroes only the size, which makes every later VertexLock fail. The buffer object itself
    // stays.
    void VertexBufferRelease() override { vbSize_ = 0; }
    // Returns null for an empty range or one past the buffer's end. Example: with a 2000-vertex
    // buffer, first 1996 and count 8 fail.
    Vertex* VertexLock(uint32_t first, uint32_t count, LockMode mode) override {
        const GLsizeiptr off = GLsizeiptr(first) * sizeof(Vertex), len = GLsizeiptr(count) * sizeof(Vertex);
        if (!vbSize_ || off + len > GLsizeiptr(vbSize_) || !len) return nullptr;
        f_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Discard orphans the buffer's storage; no-overwrite maps without
        // waiting, since the queued quads lie before `first`.
        if (mode == LockMode::kDiscard) f_.BufferData(GL_ARRAY_BUFFER, vbSize_, nullptr, GL_STREAM_DRAW);
        void* p = f_.MapBufferRange(GL_ARRAY_BUFFER, off, len,
                                    GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        return static_cast<Vertex*>(p);
    }
    // Rebinds the buffer first, since a draw or an index upload may have changed the
    // GL_ARRAY_BUFFER binding after VertexLock.
    void VertexUnlock() override {
        f_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        f_.UnmapBuffer(GL_ARRAY_BUFFER);
    }
    // Binds the vertex array first, because the element buffer binding is part of its state. The
    // indices are 16-bit, so the buffer holds count x 2 bytes.
    bool IndexBufferCreate(const uint16_t* indices, uint32_t count) override {
        if (needsReset_) return false;
        f_.BindVertexArray(vao_);
        f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        f_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * 2, indices, GL_STATIC_DRAW);
        indexCount_ = count;
        return true;
    }
    void IndexBufferRelease() override { indexCount_ = 0; }

    // Filters through the one sampler bound to unit 0, so the setting covers every array texture.
    void FilterSet(bool linear) override {
        const GLint f = linear ? GL_LINEAR : GL_NEAREST;
        f_.SamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, f);
        f_.SamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, f);
    }
    // Ignores an index outside the setup table. Otherwise it uses that setup's program and sets
    // blending from the table entry.
    void SetupApply(int setup) override {
        if (setup < 0 || setup >= kBlendSetupCount) return;
        const BlendSetup& b = kBlendSetups[setup];
        f_.UseProgram(programs_[setup]);
        if (b.blend) {
            f_.Enable(GL_BLEND);
            f_.BlendFunc(Factor(b.src), Factor(b.dst));
        } else {
            f_.Disable(GL_BLEND);
        }
    }
    // A released or zero id binds no texture.
    void TextureBind(TextureId t) override {
        uint32_t a = 0, layer = 0;
        boundArray_ = Place(t, &a, &layer) ? arrays_[a].texture : 0;
        f_.BindTexture(GL_TEXTURE_2D_ARRAY, boundArray_);
    }
    // Clips the rectangle to the frame and sets only the scissor; the GL viewport stays full
    // frame, so the vertex mapping does not change. Example: x = -10, w = 100 gives a scissor from
    // 0 to 90. An empty result scissors everything away.
    void ViewportSet(int32_t x, int32_t y, int32_t w, int32_t h) override {
        const int32_t l = std::max(x, 0), t = std::max(y, 0);
        const int32_t r = std::min(x + w, int32_t(kScreenW)), b = std::min(y + h, int32_t(kScreenH));
        if (r <= l || b <= t) {
            f_.Scissor(0, 0, 0, 0);
        } else {
            f_.Scissor(l, t, r - l, b - t);
        }
    }
    // Draws into the current target, over the whole frame, with the scissor on and the quad vertex
    // layout bound.
    void SceneBegin() override {
        f_.BindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        f_.Viewport(0, 0, kScreenW, kScreenH);
        f_.Enable(GL_SCISSOR_TEST);
        f_.BindVertexArray(vao_);
    }
    void SceneEnd() override {}
    // The base vertex and vertex count are not used. Indices past indexCount_ draw nothing, and
    // the offset is in bytes: 2 per index.
    void DrawIndexed(uint32_t, uint32_t, uint32_t firstIndex, uint32_t triangles) override {
        if (needsReset_ || firstIndex + triangles * 3 > indexCount_) return;
        f_.DrawElements(GL_TRIANGLES, GLsizei(triangles * 3), GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(uintptr_t(firstIndex) * 2));
    }
    // With the window shown, the frame is blitted into the default frame buffer, scaled into the
    // letterbox, and then swapped.
    void Present() override {
        if (!ctx_->Shown()) {
            // Nobody sees this drawable: the frame stays in the frame
            // buffer object (where FrameRead finds it) and is only sent on
            // its way, so the driver draws it while the next one is queued.
            // Copying it out would cost a full-screen pass per frame.
            f_.Flush();
            return;
        }
        int32_t w = 0, h = 0;
        ctx_->DrawableSize(&w, &h);
        if (w > 0 && h > 0) {
            // Works out where the 800 x 600 frame sits inside the drawable.
            const platform::Letterbox box = platform::FrameLetterbox(w, h, kScreenW, kScreenH);
            f_.Disable(GL_SCISSOR_TEST);
            f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
            // Black bars where the frame leaves part of the drawable free.
            if (box.x != 0 || box.y != 0 || box.width != w || box.height != h) {
                f_.ClearColor(0, 0, 0, 1);
                f_.Clear(GL_COLOR_BUFFER_BIT);
            }
            // Whole-number scaling keeps pixels sharp.
            const bool exact = (box.width == int32_t(kScreenW) && box.height == int32_t(kScreenH)) ||
                               (platform::FrameScaleGet() == platform::FrameScale::kInteger &&
                                box.width % int32_t(kScreenW) == 0 && box.height % int32_t(kScreenH) == 0);
            // The frame is stored top row first: flip it on the way.
            f_.BlitFramebuffer(0, 0, kScreenW, kScreenH, box.x, h - box.y, box.x + box.width,
                               h - box.y - box.height, GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
            // After the swap, drawing is pointed back at the frame, because the blit left draw
            // frame buffer 0 bound and the scissor off.
            ctx_->Swap();
            f_.BindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
            f_.Enable(GL_SCISSOR_TEST);
        }
    }
    // Always reads the frame, never the render target. GL row 0 is the top row, so the pixels come
    // out top row first. Alpha is forced to opaque. Any GL error still pending, including one
    // raised before this call, makes it return false.
    bool FrameRead(std::vector<uint32_t>& pixels) override {
        std::vector<uint32_t> raw(kScreenW * kScreenH);
        f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        f_.PixelStorei(GL_PACK_ALIGNMENT, 4);
        f_.ReadPixels(0, 0, kScreenW, kScreenH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
        pixels.resize(raw.size());
        for (uint32_t y = 0; y < kScreenH; ++y) {
            const uint32_t* src = &raw[size_t(y) * kScreenW];
            uint32_t* dst = &pixels[size_t(y) * kScreenW];
            for (uint32_t x = 0; x < kScreenW; ++x) dst[x] = src[x] | 0xFF000000u;
        }
        return f_.GetError() == GL_NO_ERROR;
    }
    void Finish() override { f_.Finish(); }
    // The target's buffer is created on first use. When that fails, drawing goes back to the frame
    // and target_ stays false.
    bool TargetSet(bool on) override {
        if (on && !targetFbo_) {
            // Made on first use, released with the other device objects.
            if (!FrameBufferMake(&targetTex_, &targetFbo_)) {
                f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
                return false;
            }
        }
        target_ = on;
        f_.BindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        return true;
    }
    // Reads the w x h corner at the target's origin, which is its top rows; out must hold w * h
    // pixels. Afterwards the current draw buffer is bound again.
    bool TargetRead(uint32_t w, uint32_t h, uint32_t* out) override {
        if (!targetFbo_ || w > kScreenW || h > kScreenH) return false;
        f_.BindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        f_.PixelStorei(GL_PACK_ALIGNMENT, 4);
        f_.ReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
        f_.BindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        return f_.GetError() == GL_NO_ERROR;
    }
    // Turns the scissor off so the whole buffer clears, whatever ViewportSet did, then turns it
    // back on. Example: 0xFF000000 clears to opaque black.
    void Clear(uint32_t argb) override {
        f_.BindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
        f_.Disable(GL_SCISSOR_TEST);
        f_.ClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                      (argb >> 24) / 255.0f);
        f_.Clear(GL_COLOR_BUFFER_BIT);
        f_.Enable(GL_SCISSOR_TEST);
    }

private:
    // Array textures of kLayersPerArray layers of one format.
    struct LayerArray {
        // The array texture, or 0 when its slot is free for reuse.
        GLuint texture;
        PixelFormat format;
        // How many layers are taken; the array is deleted when this reaches 0.
        uint32_t used;
        uint64_t taken;  // bit per layer
    };
    // Keeps every layer bit inside the 64-bit taken mask.
    static_assert(kLayersPerArray <= 64, "one bit per layer");

    // The array and layer of a live texture id.
    bool Place(TextureId t, uint32_t* a, uint32_t* layer) const {
        // Id 0 names nothing. A released id also fails here, because its layer bit is clear.
        if (t == 0) return false;
        *a = (t - 1) / kLayersPerArray;
        *layer = (t - 1) % kLayersPerArray;
        return *a < arrays_.size() && (arrays_[*a].taken & (1ull << *layer));
    }

    // Returns the shader, or 0 after printing the compile log.
    GLuint Compile(GLenum kind, const std::string& src) {
        GLuint s = f_.CreateShader(kind);
        const char* p = src.c_str();
        f_.ShaderSource(s, 1, &p, nullptr);
        f_.CompileShader(s);
        GLint ok = 0;
        f_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            f_.GetShaderInfoLog(s, sizeof(log), nullptr, log);
            std::fprintf(stderr, "brackenfold: shader does not compile: %s\n", log);
            f_.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Each setup gets a fragment shader that is the version line, its four defines, then
    // kFragmentShader. The defines let the compiler settle the shader's branches at compile time.
    bool DeviceObjectsCreate() {
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
        if (!vs) return false;
        for (int i = 0; i < kBlendSetupCount; ++i) {
            const BlendSetup& b = kBlendSetups[i];
            std::string src = "#version 330 core\n";
            src += "#define TEXTURED " + std::string(b.usesTexture ? "true" : "false") + "\n";
            src += "#define ALPHA_TEST " + std::string(b.alphaTest ? "true" : "false") + "\n";
            src += "#define COLOR_OP " + std::to_string(OpCode(b.colorOp)) + "\n";
            src += "#define ALPHA_OP " + std::to_string(OpCode(b.alphaOp)) + "\n";
            src += kFragmentShader;
            GLuint fs = Compile(GL_FRAGMENT_SHADER, src);
            if (!fs) return false;
            GLuint p = f_.CreateProgram();
            f_.AttachShader(p, vs);
            f_.AttachShader(p, fs);
            f_.LinkProgram(p);
            f_.DeleteShader(fs);
            GLint ok = 0;
            f_.GetProgramiv(p, GL_LINK_STATUS, &ok);
            if (!ok) {
                std::fprintf(stderr, "brackenfold: shader program does not link\n");
                f_.DeleteProgram(p);
                return false;
            }
            // The program must be in use to set its uniform: uTex reads texture unit 0.
            f_.UseProgram(p);
            f_.Uniform1i(f_.GetUniformLocation(p, "uTex"), 0);
            programs_[i] = p;
        }
        f_.DeleteShader(vs);
        f_.GenVertexArrays(1, &vao_);
        f_.GenBuffers(1, &vbo_);
        f_.GenBuffers(1, &ibo_);
        f_.BindVertexArray(vao_);
        f_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        f_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        // A size of GL_BGRA with normalised bytes reads each vertex colour as a packed ARGB word
        // and hands the shader RGBA.
        f_.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, color)));
        f_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
        for (GLuint i = 0; i < 3; ++i) f_.EnableVertexAttribArray(i);
        f_.GenSamplers(1, &sampler_);
        f_.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f_.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        f_.BindSampler(0, sampler_);
        FilterSet(false);
        // Makes the frame's texture and buffer, which stays bound for drawing.
        if (!FrameBufferMake(&fboTex_, &fbo_)) {
            std::fprintf(stderr, "brackenfold: the OpenGL frame buffer is incomplete\n");
            return false;
        }
        // Starts from an opaque black frame with the scene state set, so drawing can begin at
        // once.
        Clear(0xFF000000u);
        SceneBegin();
        return f_.GetError() == GL_NO_ERROR;
    }

    // A frame-sized texture with a frame buffer drawing into it (the frame,
    // or a render target); the frame buffer is left bound. False when the
    // driver finds it incomplete.
    bool FrameBufferMake(GLuint* tex, GLuint* fbo) {
        // The colour texture is frame sized and uses nearest filtering, so Present's blit chooses
        // its own filter.
        f_.GenTextures(1, tex);
        f_.BindTexture(GL_TEXTURE_2D, *tex);
        f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kScreenW, kScreenH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f_.BindTexture(GL_TEXTURE_2D, 0);
        f_.GenFramebuffers(1, fbo);
        f_.BindFramebuffer(GL_FRAMEBUFFER, *fbo);
        f_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *tex, 0);
        return f_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void DeviceObjectsRelease() {
        // Returns when the functions never loaded, meaning Init failed before any GL object
        // existed.
        if (!f_.DeleteProgram) return;
        for (GLuint& p : programs_) {
            if (p) f_.DeleteProgram(p);
            p = 0;
        }
        if (fbo_) f_.DeleteFramebuffers(1, &fbo_);
        if (fboTex_) f_.DeleteTextures(1, &fboTex_);
        if (targetFbo_) f_.DeleteFramebuffers(1, &targetFbo_);
        if (targetTex_) f_.DeleteTextures(1, &targetTex_);
        // Clears the render target as well, so the next TargetSet(true) makes it again.
        targetFbo_ = targetTex_ = 0;
        target_ = false;
        if (vbo_) f_.DeleteBuffers(1, &vbo_);
        if (ibo_) f_.DeleteBuffers(1, &ibo_);
        if (vao_) f_.DeleteVertexArrays(1, &vao_);
        if (sampler_) f_.DeleteSamplers(1, &sampler_);
        fbo_ = fboTex_ = vbo_ = ibo_ = vao_ = sampler_ = 0;
    }

    std::unique_ptr<platform::GlContext> ctx_;
    Functions f_;
    // One program per blend setup, indexed by setup.
    GLuint programs_[kBlendSetupCount] = {};
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, fbo_ = 0, fboTex_ = 0, sampler_ = 0;
    // Restored after each texture upload and allocation, so those calls leave the draw state
    // unchanged.
    GLuint boundArray_ = 0;  // the array texture draws sample
    GLuint targetFbo_ = 0, targetTex_ = 0;  // the render target's surface
    bool target_ = false;                  // drawing goes into it
    // Picks the render target while one is on, else the frame.
    GLuint DrawFbo() const { return target_ ? targetFbo_ : fbo_; }
    // The vertex buffer's size in bytes; 0 makes VertexLock fail.
    uint32_t vbSize_ = 0;
    // The number of indices uploaded, which bounds DrawIndexed.
    uint32_t indexCount_ = 0;
    std::vector<LayerArray> arrays_;
    StagingMemory staging_;
    // Status queries still to report Lost, counted down one per query.
    int lostQueries_ = 0;
    // Set by ForceLoss and cleared by a successful Reset. While set, the create calls and draws
    // refuse.
    bool needsReset_ = false;
    // Set when GL reports a graphics reset, and never cleared.
    bool contextLost_ = false;
};

}  // namespace

// Returns null for a null context or a failed Init. In the second case the backend is destroyed,
// which releases any objects already made.
std::unique_ptr<RenderBackend> GlBackendCreate(std::unique_ptr<platform::GlContext> context) {
    if (!context) return nullptr;
    auto b = std::make_unique<GlBackend>(std::move(context));
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace gfx::gl
