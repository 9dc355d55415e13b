/*
 * Draws the batches of the Renderer base class through OpenGL ES 2 and keeps textures, shader
 * programs and render targets behind handles. Public calls change records in mTextures and
 * mPrograms, and issueDraw looks those records up when a batch is flushed, so a change to
 * something a batch uses must flush that batch first. The bound program, texture and blend mode
 * are cached to skip repeated GL calls. A lost context zeroes the GL names but keeps the records,
 * from which contextRestored builds new objects under the same handles. init must succeed before
 * anything can be drawn.
 */
#include "GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Log.h"
#include "Texture2D.h"

namespace engine {

namespace {

constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kTexCoordAttrib = 1;
constexpr GLuint kColorAttrib = 2;

const char kStandardVertex[] = R"(attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char kStandardFragment[] = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// A power of two has a single bit set, so clearing the lowest set bit leaves nothing: 8 & 7 is 0,
// while 6 & 5 is 4.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

std::string shaderLog(GLuint shader) {
    GLint len = 0;
    // The length GL reports includes the closing zero, so 0 or 1 means there is no text. The zero
    // and trailing line ends are trimmed below.
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    if (len > 1) glGetShaderInfoLog(shader, len, nullptr, &log[0]);
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    if (len > 1) glGetProgramInfoLog(program, len, nullptr, &log[0]);
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns 0 after logging the fault, with the shader object already deleted, so callers clean up
// only shaders they received earlier.
GLuint compileShader(GLenum type, const std::string& source, const std::string& label) {
    GLuint shader = glCreateShader(type);
    if (!shader) return 0;
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        ENGINE_LOG_ERROR("shader program '%s': %s shader does not compile: %s", label.c_str(),
                         type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// GLSL ES wants a default float precision in fragment shaders; add one when the source has none
// and nothing that must come first.
std::string withDefaultPrecision(const std::string& fs) {
    // This is a plain text search: the word found anywhere, even in a comment, leaves the source
    // as it is. Directives such as #version must stay ahead of other statements, so nothing is put
    // in front of them.
    if (fs.find("precision") != std::string::npos || fs.find("#version") != std::string::npos ||
        fs.find("#extension") != std::string::npos)
        return fs;
    return "precision mediump float;\n" + fs;
}

}  // namespace

GLRenderer::GLRenderer() {
    Texture2D::rendererCreated(this);
}

GLRenderer::~GLRenderer() {
    Texture2D::rendererDestroyed(this);
    // After a context loss the GL names no longer belong to this renderer, so nothing may be
    // deleted by name.
    if (mLost || !mReady) return;
    for (auto& kv : mTextures) {
        if (kv.second.framebuffer) glDeleteFramebuffers(1, &kv.second.framebuffer);
        if (kv.second.name) glDeleteTextures(1, &kv.second.name);
    }
    for (auto& kv : mPrograms)
        if (kv.second.name) glDeleteProgram(kv.second.name);
    if (mWhite) glDeleteTextures(1, &mWhite);
    if (mVbo) glDeleteBuffers(1, &mVbo);
    if (mIbo) glDeleteBuffers(1, &mIbo);
}

const char* GLRenderer::standardVertexSource() {
    return kStandardVertex;
}
const char* GLRenderer::standardFragmentSource() {
    return kStandardFragment;
}

// Makes the shared vertex and index buffers and a 1x1 white texture. White multiplied by the
// vertex colour gives the vertex colour, so the standard shader can draw untextured quads without
// a second program.
bool GLRenderer::createBuffersAndWhite() {
    glGenBuffers(1, &mVbo);
    glGenBuffers(1, &mIbo);
    glGenTextures(1, &mWhite);
    if (!mVbo || !mIbo || !mWhite) {
        ENGINE_LOG_ERROR("GL renderer: cannot create buffers (GL error 0x%x)", glGetError());
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, mWhite);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    mBoundTexture = mWhite;
    return true;
}

bool GLRenderer::init() {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Without this extension, applyTextureParameters clamps repeating textures whose sides are not
    // powers of two.
    mNpotRepeat = ext && std::strstr(ext, "GL_OES_texture_npot") != nullptr;
    if (!mDefaultFramebufferSet) {
        // Whatever the host left bound stands for the window.
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        mDefaultFramebuffer = static_cast<uint32_t>(fbo);
    }
    mLost = false;
    if (!createBuffersAndWhite()) return false;
    // Handle 0 is the standard program. issueDraw falls back to it, and deleteProgram refuses to
    // remove it.
    ProgramRecord& std0 = mPrograms[0];
    std0.vertexSource = kStandardVertex;
    std0.fragmentSource = kStandardFragment;
    std0.label = "position-texture-colour";
    if (!buildProgram(std0)) return false;
    mReady = true;
    // Must follow mReady = true, because resetStateCache makes no GL calls before that.
    resetStateCache();
    return true;
}

// The cached values become ones that match no real binding, so the next draw sets everything
// again. beginFrame calls this too, so GL state changed by the host between frames does no harm.
// The fixed state the draws rely on is set here as well.
void GLRenderer::resetStateCache() {
    mBoundProgram = 0xffffffffu;
    mBoundTexture = 0xffffffffu;
    mBoundBlend = BlendFunc{0xffffffffu, 0xffffffffu};
    if (!mReady || mLost) return;
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    glEnableVertexAttribArray(kColorAttrib);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

uint32_t GLRenderer::compileAndLink(const std::string& vsSrc, const std::string& fsSrc, const std::string& label,
                                    const std::vector<AttributeLocation>* attributes) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vsSrc, label);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, withDefaultPrecision(fsSrc), label);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Locations take effect only at link time, so they are bound before glLinkProgram. A custom
    // list replaces the standard names altogether, not just those it mentions.
    if (attributes && !attributes->empty()) {
        for (const AttributeLocation& a : *attributes) glBindAttribLocation(prog, a.location, a.name.c_str());
    } else {
        glBindAttribLocation(prog, kPositionAttrib, kAttributePosition);
        glBindAttribLocation(prog, kTexCoordAttrib, kAttributeTexCoord);
        glBindAttribLocation(prog, kColorAttrib, kAttributeColor);
    }
    glLinkProgram(prog);
    // GL only marks attached shaders for deletion; they go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        ENGINE_LOG_ERROR("shader program '%s': does not link: %s", label.c_str(), programLog(prog).c_str());
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

// Serves both createProgram and contextRestored, so it works from the stored sources and sets
// every location again. On failure the record's name is 0.
bool GLRenderer::buildProgram(ProgramRecord& rec) {
    rec.name = compileAndLink(rec.vertexSource, rec.fragmentSource, rec.label, &rec.attributes);
    if (!rec.name) return false;
    rec.positionLocation = kPositionAttrib;
    rec.texCoordLocation = kTexCoordAttrib;
    rec.colorLocation = kColorAttrib;
    // A custom list may move the standard attributes. Those it does not name keep locations 0 to 2
    // here.
    for (const AttributeLocation& a : rec.attributes) {
        if (a.name == kAttributePosition) rec.positionLocation = a.location;
        if (a.name == kAttributeTexCoord) rec.texCoordLocation = a.location;
        if (a.name == kAttributeColor) rec.colorLocation = a.location;
    }
    rec.mvpLocation = glGetUniformLocation(rec.name, "u_MVPMatrix");
    // Serial 0 marks the projection as not yet uploaded to this program.
    rec.projectionSerial = 0;
    // glUniform1i writes to the program in use, so the program is made current first, and
    // mBoundProgram below is kept in step with that.
    glUseProgram(rec.name);
    GLint texLoc = glGetUniformLocation(rec.name, "u_texture");
    if (texLoc >= 0) glUniform1i(texLoc, 0);
    mBoundProgram = rec.name;
    for (auto& kv : rec.uniforms) {
        // -2 means the location has not been looked up yet, as distinct from GL's -1 for a uniform
        // that does not exist. Stored values survive a rebuild and are sent again at the next use.
        kv.second.location = -2;
        kv.second.dirty = true;
    }
    return true;
}

ProgramHandle GLRenderer::createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& name) {
    return createProgram(vertexSource, fragmentSource, name, {});
}

ProgramHandle GLRenderer::createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& name, const std::vector<AttributeLocation>& attributes) {
    ProgramRecord rec;
    rec.attributes = attributes;
    // An empty vertex source selects the standard vertex shader, so an effect can supply a
    // fragment shader alone.
    rec.vertexSource = vertexSource.empty() ? std::string(kStandardVertex) : vertexSource;
    rec.fragmentSource = fragmentSource;
    rec.label = name;
    if (mLost) {
        ENGINE_LOG_ERROR("shader program '%s': no GL context", name.c_str());
        return 0;
    }
    // The handle is taken only after a successful build, so a failed program leaves no record and
    // uses up no handle.
    if (!buildProgram(rec)) return 0;
    ProgramHandle h = mNextProgram++;
    mPrograms.emplace(h, std::move(rec));
    return h;
}

void GLRenderer::deleteProgram(ProgramHandle p) {
    if (p == 0) return;  // the standard program lives as long as the renderer
    auto it = mPrograms.find(p);
    if (it == mPrograms.end()) return;
    // The waiting batch refers to the program by handle and must be drawn while the record still
    // exists.
    if (batchUsesProgram(p)) flush();
    if (it->second.name && !mLost) {
        // GL may give the freed name to a later program. A stale cache entry would then make
        // issueDraw skip glUseProgram.
        if (mBoundProgram == it->second.name) mBoundProgram = 0xffffffffu;
        glDeleteProgram(it->second.name);
    }
    mPrograms.erase(it);
}

uint32_t GLRenderer::glProgramName(ProgramHandle p) const {
    auto it = mPrograms.find(p);
    return it == mPrograms.end() ? 0 : it->second.name;
}

// Prepares a program for draw calls the caller issues itself. Waiting quads are flushed first so
// that they land beneath the caller's drawing. Without a model matrix, the plain projection sent
// by applyUniforms stays in force.
bool GLRenderer::useProgramForRawDraw(ProgramHandle p, const float* model) {
    auto it = mPrograms.find(p);
    if (it == mPrograms.end() || !mReady || mLost || !it->second.name) return false;
    flush();
    ProgramRecord& rec = it->second;
    glUseProgram(rec.name);
    mBoundProgram = rec.name;
    applyUniforms(rec);
    if (model && rec.mvpLocation >= 0) {
        // Column-major product projection x model.
        float mvp[16];
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float sum = 0.f;
                // For a target 1280 wide and a model shifted by x = 640, element 12 is 2/1280 *
                // 640 + (-1) * 1 = 0, the middle of the screen.
                for (int k = 0; k < 4; ++k) sum += mProjection[k * 4 + row] * model[col * 4 + k];
                mvp[col * 4 + row] = sum;
            }
        glUniformMatrix4fv(rec.mvpLocation, 1, GL_FALSE, mvp);
        // The batcher must upload its plain projection again before it draws with this program.
        rec.projectionSerial = 0;
    }
    return true;
}

bool GLRenderer::batchUsesProgram(ProgramHandle p) const {
    return batchedUsesProgram(p);
}

void GLRenderer::setUniform(ProgramHandle p, const std::string& name, const float* values, int count) {
    auto it = mPrograms.find(p);
    if (it == mPrograms.end() || !values || count <= 0) return;
    // Quads already batched with this program were meant to see the old value.
    if (batchUsesProgram(p)) flush();
    UniformValue& u = it->second.uniforms[name];
    // Values are copied and sent only when the program is next used. Their count later decides the
    // uniform's type in applyUniforms.
    u.values.assign(values, values + count);
    // A negative unit marks plain numbers; setUniformTexture stores a unit of 1 to 7 in the same
    // record, so the latest call for a name decides its kind.
    u.unit = -1;
    u.dirty = true;
}

void GLRenderer::setUniformTexture(ProgramHandle p, const std::string& name, int unit, TextureHandle tex) {
    auto it = mPrograms.find(p);
    // Unit 0 is kept for the texture of the batch itself, which the cache in bindTexture0 follows.
    if (it == mPrograms.end() || unit < 1 || unit > 7) {
        if (unit < 1 || unit > 7)
            ENGINE_LOG_ERROR("shader uniform '%s': texture unit %d out of 1..7", name.c_str(), unit);
        return;
    }
    if (batchUsesProgram(p)) flush();
    UniformValue& u = it->second.uniforms[name];
    u.values.clear();
    u.unit = unit;
    u.texture = tex;
    u.dirty = true;
}

// Brings the program's uniforms up to date before a draw. The program must already be in use,
// because the glUniform calls write to the current one.
void GLRenderer::applyUniforms(ProgramRecord& rec) {
    // Each setProjection call raises mProjectionSerial, so every program uploads the matrix once
    // per change rather than once per draw.
    if (rec.projectionSerial != mProjectionSerial) {
        if (rec.mvpLocation >= 0) glUniformMatrix4fv(rec.mvpLocation, 1, GL_FALSE, mProjection);
        rec.projectionSerial = mProjectionSerial;
    }
    bool boundOtherUnits = false;
    for (auto& kv : rec.uniforms) {
        UniformValue& u = kv.second;
        if (u.location == -2) {
            // Looked up once and remembered, so a misspelt name is logged once per build and then
            // skipped.
            u.location = glGetUniformLocation(rec.name, kv.first.c_str());
            if (u.location < 0)
                ENGINE_LOG_ERROR("shader program '%s': no uniform '%s'", rec.label.c_str(), kv.first.c_str());
        }
        if (u.location < 0) continue;
        if (u.unit >= 0) {
            // Texture bindings are context state, not program state: bind on every use.
            auto t = mTextures.find(u.texture);
            // A texture that has been deleted or has no GL name is replaced by white, so the
            // sampler still reads a valid texture.
            GLuint name = (t != mTextures.end() && t->second.name) ? t->second.name : mWhite;
            glActiveTexture(GL_TEXTURE0 + u.unit);
            glBindTexture(GL_TEXTURE_2D, name);
            boundOtherUnits = true;
            if (u.dirty) glUniform1i(u.location, u.unit);
            u.dirty = false;
            continue;
        }
        // Unlike texture bindings, numbers stay in the program object, so unchanged ones need no
        // new call.
        if (!u.dirty) continue;
        const float* v = u.values.data();
        auto n = static_cast<GLsizei>(u.values.size());
        // The count alone picks the type: 4 values go to a vec4, 9 to a mat3 and 16 to a mat4.
        // Other sizes fill a float array, so 5 values set five elements.
        switch (n) {
            case 1:
                glUniform1fv(u.location, 1, v);
                break;
            case 2:
                glUniform2fv(u.location, 1, v);
                break;
            case 3:
                glUniform3fv(u.location, 1, v);
                break;
            case 4:
                glUniform4fv(u.location, 1, v);
                break;
            case 9:
                glUniformMatrix3fv(u.location, 1, GL_FALSE, v);
                break;
            case 16:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, v);
                break;
            default:
                glUniform1fv(u.location, n, v);
                break;
        }
        u.dirty = false;
    }
    // bindTexture0 does not choose a unit itself. Leaving another one active would put the batch's
    // texture in the wrong place.
    if (boundOtherUnits) glActiveTexture(GL_TEXTURE0);
}

void GLRenderer::setProjection(float width, float height) {
    // Column-major ortho: x 0..w and y 0..h onto -1..1, origin bottom-left.
    std::memset(mProjection, 0, sizeof mProjection);
    // With width 1280, x = 0 maps to -1 and x = 1280 to 2/1280 * 1280 - 1 = 1. A width or height
    // of zero or less uses 1 to avoid dividing by it.
    mProjection[0] = width > 0 ? 2.f / width : 1.f;
    mProjection[5] = height > 0 ? 2.f / height : 1.f;
    mProjection[10] = -1.f;
    mProjection[12] = -1.f;
    mProjection[13] = -1.f;
    mProjection[15] = 1.f;
    ++mProjectionSerial;
}

// Framebuffer, viewport and projection change together here. The current pair is remembered so
// that beginRenderTarget can save it and endRenderTarget can bring it back.
void GLRenderer::bindFramebufferAndViewport(uint32_t fbo, const Size& viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, static_cast<GLsizei>(std::lround(viewport.width)),
               static_cast<GLsizei>(std::lround(viewport.height)));
    mCurrentFramebuffer = fbo;
    mCurrentViewport = viewport;
    setProjection(viewport.width, viewport.height);
}

void GLRenderer::beginFrame(const Size& viewport, const Color4F& clearColor) {
    Renderer::beginFrame(viewport, clearColor);
    mTargets.clear();
    if (!mReady || mLost) return;
    resetStateCache();
    bindFramebufferAndViewport(mDefaultFramebuffer, viewport);
    // glClear obeys the scissor, so a clip left over from earlier drawing would leave part of the
    // window uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::endFrame() {
    // Closing each target flushes its quads into it before the base class ends the frame.
    // endRenderTarget pops an entry even with a lost context, so the loop ends.
    while (!mTargets.empty()) {
        ENGINE_LOG_ERROR("GL renderer: a render target was left open at the end of the frame");
        endRenderTarget();
    }
    Renderer::endFrame();
}

// Expects unit 0 to be active. Texture uploads also go through here, so they keep the cache
// correct.
void GLRenderer::bindTexture0(uint32_t name) {
    if (mBoundTexture == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    mBoundTexture = name;
}

void GLRenderer::issueDraw(const DrawBatch& batch) {
    if (!mReady || mLost) return;
    auto pit = mPrograms.find(batch.program);
    // An unknown program, or one that failed to rebuild after a context loss, is drawn with the
    // standard shader instead of being dropped.
    if (pit == mPrograms.end() || !pit->second.name) pit = mPrograms.find(0);
    ProgramRecord& prog = pit->second;
    if (!prog.name) return;
    if (mBoundProgram != prog.name) {
        glUseProgram(prog.name);
        mBoundProgram = prog.name;
    }
    applyUniforms(prog);

    // White stands in when the batch has no texture or its handle is no longer known.
    GLuint texName = mWhite;
    if (batch.texture) {
        auto t = mTextures.find(batch.texture);
        if (t != mTextures.end() && t->second.name) texName = t->second.name;
    }
    bindTexture0(texName);

    if (batch.blend != mBoundBlend) {
        // This pair of factors switches blending off altogether instead of going to glBlendFunc.
        if (batch.blend == BlendFunc::disabled()) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(batch.blend.src, batch.blend.dst);
        }
        mBoundBlend = batch.blend;
    }

    size_t vbytes = batch.vertices.size() * sizeof(Vertex);
    size_t ibytes = batch.indices.size() * sizeof(uint16_t);
    // A fresh data store each draw: the driver need not wait for the previous draw from it.
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), batch.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), batch.indices.data(), GL_STREAM_DRAW);

    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    if (!prog.attributes.empty()) {
        // Only 0..2 are enabled by the state cache; a program may ask for others.
        glEnableVertexAttribArray(prog.positionLocation);
        glEnableVertexAttribArray(prog.texCoordLocation);
        glEnableVertexAttribArray(prog.colorLocation);
    }
    // With a buffer bound, the last argument is a byte offset into it, not an address. Positions
    // have two floats; GL fills in z = 0 and w = 1. Colour bytes are normalized, so 255 reaches
    // the shader as 1.0.
    glVertexAttribPointer(prog.positionLocation, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(prog.texCoordLocation, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(prog.colorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // Indices are 16 bits wide, so a single batch can address at most 65536 vertices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

void GLRenderer::applyScissor(bool enabled, const Rect& rect) {
    if (!mReady || mLost) return;
    if (!enabled) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Points are pixels; round the edges so neighbouring clips share their border pixel row.
    long x0 = std::lround(rect.minX()), y0 = std::lround(rect.minY());
    long x1 = std::lround(rect.maxX()), y1 = std::lround(rect.maxY());
    glEnable(GL_SCISSOR_TEST);
    // An edge shared at 10.5 rounds to 11 for both clips, leaving no gap or overlap. Sizes are
    // held at 0 or more because glScissor rejects negative ones.
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(std::max(0L, x1 - x0)),
              static_cast<GLsizei>(std::max(0L, y1 - y0)));
}

// Creates the GL texture on first use and gives it storage of the recorded size. Null pixels
// reserve the space with undefined contents.
void GLRenderer::allocateStorage(TextureRecord& rec, const uint8_t* rgba) {
    if (!rec.name) glGenTextures(1, &rec.name);
    bindTexture0(rec.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rec.width, rec.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // A new GL texture expects mipmaps by default. Without these filters it would be incomplete,
    // because only level 0 is uploaded.
    applyTextureParameters(rec);
}

void GLRenderer::applyTextureParameters(TextureRecord& rec) {
    bindTexture0(rec.name);
    GLint filter = rec.linear ? GL_LINEAR : GL_NEAREST;
    bool npot = !isPowerOfTwo(rec.width) || !isPowerOfTwo(rec.height);
    // Core ES 2 samples repeating non-power-of-two textures as black.
    GLint wrap = (rec.repeat && (!npot || mNpotRepeat)) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

TextureHandle GLRenderer::createTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) return 0;
    TextureHandle h = mNextTexture++;
    TextureRecord& rec = mTextures[h];
    rec.width = width;
    rec.height = height;
    // Without a working context only the size is recorded. The handle is still valid, and
    // contextRestored allocates storage for it, but without these pixels.
    if (mReady && !mLost) allocateStorage(rec, rgba);
    return h;
}

// Called before a texture changes, so quads already batched are drawn with the contents and
// settings they were queued with.
void GLRenderer::flushIfUsing(TextureHandle tex) {
    if (batchedUsesTexture(tex)) flush();
}

bool GLRenderer::updateTextureRegion(TextureHandle tex, int x, int y, int width, int height, const uint8_t* rgba) {
    auto it = mTextures.find(tex);
    if (it == mTextures.end() || width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    TextureRecord& rec = it->second;
    if (x + width > rec.width || y + height > rec.height) return false;
    flushIfUsing(tex);
    if (mLost || !mReady || !rec.name) return false;
    bindTexture0(rec.name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}

void GLRenderer::updateTexture(TextureHandle tex, int width, int height, const uint8_t* rgba) {
    auto it = mTextures.find(tex);
    if (it == mTextures.end() || width <= 0 || height <= 0) return;
    flushIfUsing(tex);
    TextureRecord& rec = it->second;
    if (mLost || !mReady) return;
    if (rec.width != width || rec.height != height) {
        rec.width = width;
        rec.height = height;
        // The framebuffer was checked for the old size. Dropping it makes beginRenderTarget build
        // and check a new one at the next use.
        if (rec.framebuffer) {
            glDeleteFramebuffers(1, &rec.framebuffer);
            rec.framebuffer = 0;
        }
    }
    allocateStorage(rec, rgba);
}

void GLRenderer::deleteTexture(TextureHandle tex) {
    auto it = mTextures.find(tex);
    if (it == mTextures.end()) return;
    flushIfUsing(tex);
    if (!mLost && mReady) {
        if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
        if (it->second.name) {
            // GL may reuse the freed name for a new texture, and a stale cache entry would make
            // bindTexture0 skip binding it.
            if (mBoundTexture == it->second.name) mBoundTexture = 0xffffffffu;
            glDeleteTextures(1, &it->second.name);
        }
    }
    mTextures.erase(it);
}

void GLRenderer::setTextureParameters(TextureHandle tex, bool linear, bool repeat) {
    auto it = mTextures.find(tex);
    if (it == mTextures.end()) return;
    // Unchanged settings return before the flush, so repeated calls do not break up a batch.
    if (it->second.linear == linear && it->second.repeat == repeat) return;
    flushIfUsing(tex);
    it->second.linear = linear;
    it->second.repeat = repeat;
    // Without a GL name the settings are only stored; allocateStorage applies them when the
    // texture is created.
    if (!mLost && mReady && it->second.name) applyTextureParameters(it->second);
}

uint32_t GLRenderer::glTextureName(TextureHandle tex) const {
    auto it = mTextures.find(tex);
    return it == mTextures.end() ? 0 : it->second.name;
}

// Redirects drawing into a texture. Targets may be nested, and a target may be smaller than its
// texture, as with 100x50 inside 128x64. Only a true result may be paired with endRenderTarget:
// after false nothing was pushed, and an extra end would close an outer target.
bool GLRenderer::beginRenderTarget(TextureHandle tex, int width, int height, const Color4F* clear) {
    auto it = mTextures.find(tex);
    if (it == mTextures.end() || !mReady || mLost) return false;
    TextureRecord& rec = it->second;
    if (width <= 0 || height <= 0 || width > rec.width || height > rec.height) {
        ENGINE_LOG_ERROR("GL renderer: render target %dx%d does not fit its %dx%d texture", width, height, rec.width,
                         rec.height);
        return false;
    }
    // Quads queued so far belong to the previous framebuffer and must be drawn before the switch.
    flush();
    if (!rec.framebuffer) {
        glGenFramebuffers(1, &rec.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, rec.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rec.name, 0);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            ENGINE_LOG_ERROR("GL renderer: render target %dx%d is incomplete (0x%x)", rec.width, rec.height, status);
            // The failed framebuffer is still bound at this point, so the previous one is put back
            // before it is deleted.
            glBindFramebuffer(GL_FRAMEBUFFER, mCurrentFramebuffer);
            glDeleteFramebuffers(1, &rec.framebuffer);
            rec.framebuffer = 0;
            return false;
        }
    }
    // Saved before the next two calls overwrite the current framebuffer, viewport and cull
    // rectangle.
    mTargets.push_back({mCurrentFramebuffer, mCurrentViewport, getCullRect()});
    bindFramebufferAndViewport(rec.framebuffer, Size(static_cast<float>(width), static_cast<float>(height)));
    setCullRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    // The window's clip rectangles mean nothing inside the target.
    glDisable(GL_SCISSOR_TEST);
    if (clear) {
        glClearColor(clear->r, clear->g, clear->b, clear->a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

void GLRenderer::endRenderTarget() {
    if (mTargets.empty()) return;
    // The target is still bound here, so its last quads go into its texture and not into the outer
    // framebuffer.
    flush();
    TargetState prev = mTargets.back();
    mTargets.pop_back();
    setCullRect(prev.cullRect);
    if (!mReady || mLost) return;
    bindFramebufferAndViewport(prev.framebuffer, prev.viewport);
    // beginRenderTarget switched the scissor off, so the innermost clip still on the stack is put
    // back.
    if (mScissorStack.empty())
        glDisable(GL_SCISSOR_TEST);
    else
        applyScissor(true, mScissorStack.back());
}

// Reads from whichever framebuffer is bound, so an open render target is read instead of the
// window. Rows come bottom first, as GL stores them, with four bytes per pixel. On failure 'out'
// is empty.
bool GLRenderer::readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (!mReady || mLost || width <= 0 || height <= 0) return false;
    flush();
    // Earlier errors are cleared so that the check after glReadPixels concerns this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    out.resize(static_cast<size_t>(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    if (glGetError() != GL_NO_ERROR) {
        out.clear();
        return false;
    }
    return true;
}

// Makes no GL calls, because the objects went with the context. Sources, sizes, settings and
// uniform values stay in the records for contextRestored.
void GLRenderer::contextLost() {
    mLost = true;
    for (auto& kv : mTextures) {
        kv.second.name = 0;
        kv.second.framebuffer = 0;
    }
    for (auto& kv : mPrograms) {
        kv.second.name = 0;
        kv.second.mvpLocation = -1;
        for (auto& u : kv.second.uniforms) {
            u.second.location = -2;
            u.second.dirty = true;
        }
    }
    mWhite = mVbo = mIbo = 0;
    mTargets.clear();
    mBoundProgram = mBoundTexture = 0xffffffffu;
    mBoundBlend = BlendFunc{0xffffffffu, 0xffffffffu};
}

// Rebuilds everything in the new context under the old handles. False can also mean that just a
// custom program failed; the renderer then still works and draws that program's batches with the
// standard shader. If the buffers or the standard program fail, it stays lost.
bool GLRenderer::contextRestored() {
    mLost = false;
    mReady = false;
    if (!createBuffersAndWhite()) {
        mLost = true;
        return false;
    }
    bool ok = true;
    for (auto& kv : mPrograms) {
        if (!buildProgram(kv.second)) ok = false;
    }
    if (!mPrograms[0].name) {
        mLost = true;
        return false;
    }
    mReady = true;
    // Only sizes and settings are kept here, not pixels, so each texture's contents must be
    // uploaded again by its owner. Framebuffers are made again when a target is next opened.
    for (auto& kv : mTextures) allocateStorage(kv.second, nullptr);
    resetStateCache();
    return ok;
}

}  // namespace engine
