// CPU time of one frame of 10,000 moving sprites of one texture at 1280 x 720 offscreen: our
// renderer (moving the nodes, traversal, batching and GL submission) beside a bare GL program
// that writes the same quads into one buffer and draws them with one call. glFinish runs outside
// the clock so the software rasteriser's work is not counted; sprites are 2 px across for the same
// reason, and the clock is the calling thread's so the rasteriser's own threads stay out. Prints `figure NAME median_us VALUE` lines for scripts/bench.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "Director.h"
#include "EglContext.h"
#include "GLRenderer.h"
#include "Image.h"
#include "Layer.h"
#include "Log.h"
#include "Sprite.h"
#include "Texture2D.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 10000;
// Frames drawn before the first measured run; their time is thrown away.
constexpr int kWarmup = 30;
constexpr int kFrames = 60;  // per run
constexpr int kRuns = 7;

// CPU time the calling thread has used so far, in microseconds. Only the difference of two
// readings taken on the same thread means anything.
double cpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Takes a copy, so the caller's order survives the sort. With seven runs it picks v[3], the fourth
// smallest; an even count would give the upper of the two middle values, and an empty list gives
// 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Where sprite i stands in frame f: every sprite moves every frame.
void place(int i, int f, float& x, float& y) {
    // The phase advances 0.05 radians a frame and differs by 0.37 between neighbouring sprites, so
    // they do not sway in step.
    const float t = f * 0.05f + i * 0.37f;
    // The wrap keeps the base below 1276 and the sway adds at most 1.5 either way, so centres stay
    // between 0.5 and 1279.5. Sprite 200 has 1400 wrapped to 124, and so sways around 126.
    x = std::fmod(i * 7.f, static_cast<float>(kWidth - 4)) + 2.f + std::sin(t) * 1.5f;
    y = std::fmod(i * 13.f, static_cast<float>(kHeight - 4)) + 2.f + std::cos(t) * 1.5f;
}

engine::Image atlasImage() {
    engine::Image img;
    img.width = img.height = 16;
    img.rgba.assign(16 * 16 * 4, 255);
    // Only green changes; red, blue and alpha stay 255, so the atlas is opaque. The cast wraps at
    // 256: texel 65 has i = 260 and gets green 4.
    for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i + 1] = static_cast<uint8_t>(i);
    return img;
}

// Median per-frame CPU microseconds of our renderer.
double benchRenderer(EglContext& ctx, unsigned& drawCalls) {
    // Lives on this function's stack while the director holds a plain pointer to it, which is why
    // that pointer is cleared before the normal return. A failed init returns before the director
    // ever sees it.
    engine::GLRenderer renderer;
    renderer.setDefaultFramebuffer(ctx.framebuffer());
    if (!renderer.init()) return -1.0;
    auto& director = engine::Director::getInstance();
    director.setWinSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    director.setRenderer(&renderer);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    director.runWithScene(scene.get());

    engine::Texture2D* atlas = engine::Texture2D::createWithImage(atlasImage());
    std::vector<engine::Sprite*> sprites;
    sprites.reserve(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        // A 2 x 2 cell of the atlas, as a sheet frame would be.
        engine::Sprite* s = engine::Sprite::createWithTexture(atlas, {float(i % 8) * 2.f, float(i / 8 % 8) * 2.f, 2.f, 2.f});
        scene->addChild(s);
        sprites.push_back(s);
    }

    std::vector<double> perRun;
    int frame = 0;
    // Run -1 is the warm-up of 30 frames and is not recorded. The frame counter carries on across
    // runs, so the motion never jumps back to its start.
    for (int run = -1; run < kRuns; ++run) {
        const int frames = run < 0 ? kWarmup : kFrames;
        double total = 0.0;
        for (int f = 0; f < frames; ++f, ++frame) {
            // The clock covers moving the sprites as well as drawing them, just as benchRawGl
            // times its vertex writing together with its draw.
            const double start = cpuMicros();
            for (int i = 0; i < kSprites; ++i) {
                float x, y;
                place(i, frame, x, y);
                sprites[i]->setPosition({x, y});
            }
            director.drawFrame(1.f / 60.f);
            total += cpuMicros() - start;
            // Waits for the frame to complete after the clock has been read, so work still queued
            // cannot spill into the next frame's time.
            glFinish();
        }
        // Each run contributes its mean frame time, so the result is the median of seven averages
        // rather than of 420 single frames.
        if (run >= 0) perRun.push_back(total / frames);
    }
    drawCalls = renderer.lastFrameStats().drawCalls;

    // These are bare pointers to the scene's children, so they are dropped before the scene is.
    // The pool is drained while the renderer is still set and alive, and the director lets go of
    // it last.
    sprites.clear();
    scene.reset();
    director.reset();
    engine::AutoreleasePool::instance().drain();
    director.setRenderer(nullptr);
    return median(perRun);
}

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// The 20-byte vertex that the strides and the offsets 0, 8 and 16 below describe; reordering a
// field means changing those too.
struct RawVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

// Median per-frame CPU microseconds of the bare GL program.
double benchRawGl(EglContext& ctx) {
    const char* vs =
        "attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColor;\n"
        "uniform vec2 uScale; varying vec2 vUv; varying vec4 vColor;\n"
        "void main() { vUv = aUv; vColor = aColor; gl_Position = vec4(aPos * uScale - 1.0, 0.0, 1.0); }\n";
    const char* fs =
        "precision mediump float; uniform sampler2D uTex; varying vec2 vUv; varying vec4 vColor;\n"
        "void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; }\n";
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return -1.0;
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glBindAttribLocation(prog, 0, "aPos");
    glBindAttribLocation(prog, 1, "aUv");
    glBindAttribLocation(prog, 2, "aColor");
    glLinkProgram(prog);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) return -1.0;

    engine::Image img = atlasImage();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());

    std::vector<uint16_t> indices(kSprites * 6);
    for (int i = 0; i < kSprites; ++i) {
        // Sprite 9,999 starts at vertex 39,996, well inside 16 bits. The six indices split the
        // quad along the diagonal between corners 1 and 2.
        const uint16_t b = static_cast<uint16_t>(i * 4);
        const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        std::copy(q, q + 6, &indices[i * 6]);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    std::vector<RawVertex> verts(kSprites * 4);

    // Sends the draws to the context's offscreen target, the same one benchRenderer gives its
    // renderer.
    glBindFramebuffer(GL_FRAMEBUFFER, ctx.framebuffer());
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(prog);
    // The shader computes aPos * uScale - 1, so pixel (1280, 720) becomes (1, 1) and the origin
    // becomes (-1, -1). No matrix is needed because the quads are only moved.
    glUniform2f(glGetUniformLocation(prog, "uScale"), 2.f / kWidth, 2.f / kHeight);
    glUniform1i(glGetUniformLocation(prog, "uTex"), 0);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex), reinterpret_cast<void*>(16));

    std::vector<double> perRun;
    int frame = 0;
    for (int run = -1; run < kRuns; ++run) {
        const int frames = run < 0 ? kWarmup : kFrames;
        double total = 0.0;
        for (int fr = 0; fr < frames; ++fr, ++frame) {
            const double start = cpuMicros();
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            for (int i = 0; i < kSprites; ++i) {
                float x, y;
                place(i, frame, x, y);
                // Cells repeat every 64 sprites. Sprite 9 is in column 1, row 1, so u0 and v0 are
                // both 0.125; sprite 63 is in column 7, row 7 and its cell ends exactly at 1.0.
                const float u0 = (i % 8) * 2.f / 16.f, v0 = (i / 8 % 8) * 2.f / 16.f, d = 2.f / 16.f;
                RawVertex* q = &verts[i * 4];
                // The sprites do not turn here, so a corner is simply the centre plus or minus one
                // pixel. The lower corners take the larger v, which keeps the atlas's first row on
                // top.
                q[0] = {x - 1.f, y - 1.f, u0, v0 + d, 255, 255, 255, 255};
                q[1] = {x + 1.f, y - 1.f, u0 + d, v0 + d, 255, 255, 255, 255};
                q[2] = {x - 1.f, y + 1.f, u0, v0, 255, 255, 255, 255};
                q[3] = {x + 1.f, y + 1.f, u0 + d, v0, 255, 255, 255, 255};
            }
            glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(RawVertex), verts.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
            total += cpuMicros() - start;
            glFinish();
        }
        if (run >= 0) perRun.push_back(total / frames);
    }
    // The engine's renderer uses this context next, so the arrays are switched off before their
    // buffer goes. The program is still current, so GL only marks it, and the shaders attached to
    // it, for deletion until another program takes its place.
    for (GLuint a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &tex);
    glDeleteProgram(prog);
    glDeleteShader(v);
    glDeleteShader(f);
    return median(perRun);
}

}  // namespace

int main() {
    // Drops every engine log message, so no log output is written inside the timed frames.
    engine::setLogSink([](engine::LogPriority, const std::string&) {});
    EglContext ctx;
    std::string error;
    if (!ctx.create(kWidth, kHeight, error)) {
        std::fprintf(stderr, "no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    std::printf("# %s, %d sprites, %d runs of %d frames\n", ctx.description().c_str(), kSprites, kRuns, kFrames);
    // The two benchmarks run one after the other on one context, and the bare program has deleted
    // its buffers and texture before the renderer starts.
    const double raw = benchRawGl(ctx);
    ctx.makeCurrent();
    unsigned drawCalls = 0;
    const double ours = benchRenderer(ctx, drawCalls);
    // Catches the -1 that either benchmark returns on failure, and also a zero time, which would
    // make the ratio below meaningless.
    if (raw <= 0.0 || ours <= 0.0) {
        std::fprintf(stderr, "a GL program or the renderer failed to start\n");
        return 1;
    }
    std::printf("# renderer draw calls per frame: %u\n", drawCalls);
    std::printf("figure raw_gl_frame median_us %.1f\n", raw);
    std::printf("figure renderer_frame median_us %.1f\n", ours);
    // Above 1 the renderer costs more than the bare program: 750 against 500 microseconds prints
    // 1.50.
    std::printf("ratio renderer_frame raw_gl_frame %.2f\n", ours / raw);
    return 0;
}
