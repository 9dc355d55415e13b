/*
 * Copies a sprite's four corners into its own vertex layout and feeds them to GL from client
 * memory, with small helpers for the state around a pass. Draw only points the attributes and
 * issues the strip, so the program, texture, blend and enableAttributes must already be in place.
 * The filter helper acts on whatever texture is bound, so it follows bindTexture. A quad drawn
 * into a render target is read back through the copy that forRenderTarget makes.
 */
#include "ShaderPassQuad.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstring>

#include "Director.h"

ShaderPassQuad::ShaderPassQuad(const engine::Vertex corners[4]) {
    for (int i = 0; i < 4; ++i) {
        ShaderPassVertex& v = mVertices[i];
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.z = 0.f;
        v.r = corners[i].color.r;
        v.g = corners[i].color.g;
        v.b = corners[i].color.b;
        v.a = corners[i].color.a;
        v.u = corners[i].u;
        v.v = corners[i].v;
    }
}

ShaderPassQuad ShaderPassQuad::forRenderTarget(int width, int height) const {
    ShaderPassQuad q = *this;
    // A size of zero or less would divide by zero or flip the coordinates, so the copy keeps its
    // original ones.
    if (width <= 0 || height <= 0) return q;
    for (ShaderPassVertex& v : q.mVertices) {
        // Position over target size: x 64 in a target 256 wide gives u 0.25.
        v.u = v.x / static_cast<float>(width);
        v.v = v.y / static_cast<float>(height);
    }
    return q;
}

void ShaderPassQuad::enableAttributes() {
    glEnableVertexAttribArray(kPositionLocation);
    glEnableVertexAttribArray(kColorLocation);
    glEnableVertexAttribArray(kTexCoordLocation);
}

void ShaderPassQuad::setBlend(const engine::BlendFunc& blend) {
    glEnable(GL_BLEND);
    glBlendFunc(blend.src, blend.dst);
}

void ShaderPassQuad::bindTexture(const engine::GLRenderer& renderer, const engine::Texture2D* texture) {
    glActiveTexture(GL_TEXTURE0);
    // Name 0 unbinds, so a null texture does not leave the previous pass's texture in use.
    glBindTexture(GL_TEXTURE_2D, texture ? renderer.glTextureName(texture->getHandle()) : 0);
}

void ShaderPassQuad::setLinearClampParameters() {
    // GL's default minifying filter expects mipmaps, and a texture without them would sample as
    // black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void ShaderPassQuad::modelMatrix(const engine::AffineTransform& t, float out[16]) {
    // The affine part goes into columns 0 and 1 and the translation into column 3, so x becomes
    // a*x + c*y + tx.
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = t.a;
    out[1] = t.b;
    out[4] = t.c;
    out[5] = t.d;
    out[10] = 1.f;
    out[12] = t.tx;
    out[13] = t.ty;
    out[15] = 1.f;
}

void ShaderPassQuad::draw(engine::Renderer& renderer) const {
    // Client-side vertices: the renderer's own buffer must not be bound for them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto stride = static_cast<GLsizei>(sizeof(ShaderPassVertex));
    const auto* base = reinterpret_cast<const uint8_t*>(mVertices);
    // GL reads this memory during glDrawArrays, so the quad must stay alive only until that call
    // returns.
    glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(ShaderPassVertex, x));
    glVertexAttribPointer(kColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(ShaderPassVertex, r));
    glVertexAttribPointer(kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(ShaderPassVertex, u));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    engine::RenderStats& stats = renderer.mutableFrameStats();
    ++stats.drawCalls;
    stats.triangles += 2;
}

bool ShaderPassQuad::setUpSprite(engine::Sprite* sprite, engine::Texture2D* texture) {
    // Refusing empty textures here lets callers divide by the pixel size afterwards.
    if (!sprite || !texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return false;
    sprite->setTexture(texture);
    engine::Size size = texture->getContentSize();
    sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    return true;
}

engine::GLRenderer* ShaderPassQuad::drawingRenderer() {
    auto* gl = dynamic_cast<engine::GLRenderer*>(engine::Director::getInstance().getRenderer());
    return gl && !gl->isContextLost() ? gl : nullptr;
}
