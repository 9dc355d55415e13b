// The quad scene drawn by the least GL ES 2 program that can: the CPU turns and places each quad's
// four corners into one client array, which goes to one streaming buffer and one indexed draw per
// frame, with the same blend, texture filter and clear as our renderer; then a buffer swap. It is
// the reference our renderer is held to; see QuadScene.h.
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "QuadWindow.h"

namespace {

// Returns the shader's name, or 0 when the source does not compile. GL never hands out 0 as a
// shader name, so main can test the result as a flag.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// One corner as GL reads it, 20 bytes: position at offset 0, texture coordinates at 8, colour at
// 16. The attribute pointers in main repeat these offsets, so the two must change together.
struct RawVertex {
    float x, y;
    float u, v;
    unsigned char r, g, b, a;
};

}  // namespace

int main() {
    using namespace quadscene;
    QuadWindow window;
    if (!window.open("RawGlQuads")) return 1;
    const char* vs =
        "attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColor;\n"
        "uniform mat4 uMvp; varying vec2 vUv; varying vec4 vColor;\n"
        "void main() { vUv = aUv; vColor = aColor; gl_Position = uMvp * vec4(aPos, 0.0, 1.0); }\n";
    const char* fs =
        "precision mediump float; uniform sampler2D uTex; varying vec2 vUv; varying vec4 vColor;\n"
        "void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; }\n";
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 1;
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    // Attribute locations take effect at link time, so these calls must come before glLinkProgram;
    // the pointer setup below counts on 0, 1 and 2.
    glBindAttribLocation(prog, 0, "aPos");
    glBindAttribLocation(prog, 1, "aUv");
    glBindAttribLocation(prog, 2, "aColor");
    glLinkProgram(prog);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) return 1;

    const std::vector<uint8_t> pixels = atlasPixels();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter needs mipmaps. With only level 0 uploaded, the texture would be
    // incomplete and sample as black without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlas, kAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    std::vector<uint16_t> indices(kQuads * 6);
    for (int i = 0; i < kQuads; ++i) {
        // Four corners a quad make 40,000 vertices, so the highest index, 39,999, fits 16 bits;
        // above 16,384 quads this cast would wrap. Quad 1 gets 4, 5, 6, 6, 5, 7: two triangles
        // sharing a diagonal.
        const uint16_t b = static_cast<uint16_t>(i * 4);
        const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        for (int k = 0; k < 6; ++k) indices[i * 6 + k] = q[k];
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    std::vector<RawVertex> verts(kQuads * 4);

    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(prog);
    // Laid out column by column, as GL expects. It scales window pixels by 2 / size and shifts
    // them by -1, so (0, 0) lands on (-1, -1) and (640, 360) on (0, 0).
    const float mvp[16] = {2.f / kWidth, 0, 0, 0, 0, 2.f / kHeight, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(prog, "uMvp"), 1, GL_FALSE, mvp);
    glUniform1i(glGetUniformLocation(prog, "uTex"), 0);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    // A pointer call records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
    // buffers[0] has to be bound before these three.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex), reinterpret_cast<void*>(16));

    const float half = kSize / 2.f, d = kSize / kAtlas;
    for (int frame = 0; frame < kFrames; ++frame) {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kQuads; ++i) {
            const Placement p = place(i, frame);
            // Clockwise turn with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
            const float c = std::cos(p.radians) * half, s = std::sin(p.radians) * half;
            const float u0 = cellColumn(i) * d, v0 = cellRow(i) * d;
            // Before the turn the corners are bottom left, bottom right, top left, top right, the
            // order the indices assume. The bottom pair takes v0 + d because atlas row 0 sits at v
            // = 0 while y points up. At zero radians c is 1 and s is 0, so q[0] is (p.x - 1, p.y -
            // 1).
            RawVertex* q = &verts[i * 4];
            q[0] = {p.x - c - s, p.y + s - c, u0, v0 + d, 255, 255, 255, 255};
            q[1] = {p.x + c - s, p.y - s - c, u0 + d, v0 + d, 255, 255, 255, 255};
            q[2] = {p.x - c + s, p.y + s + c, u0, v0, 255, 255, 255, 255};
            q[3] = {p.x + c + s, p.y - s + c, u0 + d, v0, 255, 255, 255, 255};
        }
        // Giving the buffer new storage each frame lets the driver leave the old storage to a draw
        // still in flight instead of waiting for it. The attribute pointers stay valid because the
        // buffer name is unchanged.
        glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(RawVertex), verts.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        if (!window.present()) break;
    }
    std::printf("# raw GL quads: 1 draw call, %d quads a frame\n", kQuads);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &tex);
    glDeleteProgram(prog);
    return 0;
}
