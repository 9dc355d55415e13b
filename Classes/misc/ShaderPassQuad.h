#pragma once
// The quad the shader sprites draw in each pass, straight through GL ES 2: four vertices of
// position (3 floats), colour (4 bytes, normalised) and texture coordinate (2 floats), drawn as
// a triangle strip with the attributes at position 0, colour 1, texture coordinate 2.
#include <cstdint>

#include "GLRenderer.h"
#include "Renderer.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "Types.h"

struct ShaderPassVertex {
    float x = 0, y = 0, z = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(ShaderPassVertex) == 24, "the passes feed GL 24-byte vertices");

class ShaderPassQuad {
public:
    static constexpr uint32_t kPositionLocation = 0;
    static constexpr uint32_t kColorLocation = 1;
    static constexpr uint32_t kTexCoordLocation = 2;

    ShaderPassQuad() = default;
    // Corners bottom-left, bottom-right, top-left, top-right as a sprite builds them.
    explicit ShaderPassQuad(const engine::Vertex corners[4]);

    // The same corners with texture coordinates that read back exactly the pixels the quad
    // covered when it was drawn into a render target of this size (whose row 0 is its bottom).
    ShaderPassQuad forRenderTarget(int width, int height) const;
    const ShaderPassVertex& vertex(int i) const { return mVertices[i]; }

    static void enableAttributes();
    static void setBlend(const engine::BlendFunc& blend);
    static void bindTexture(const engine::GLRenderer& renderer, const engine::Texture2D* texture);
    // Linear filtering and clamped edges on the bound texture.
    static void setLinearClampParameters();
    // A node transform as a column-major 4x4 matrix.
    static void modelMatrix(const engine::AffineTransform& t, float out[16]);

    // Points the attributes at this quad and draws it; one more draw call for the frame.
    void draw(engine::Renderer& renderer) const;

    // Gives a sprite the whole texture; false when there is no usable texture.
    static bool setUpSprite(engine::Sprite* sprite, engine::Texture2D* texture);
    // The renderer the passes can draw on: the Director's, when it is GL and has a context.
    static engine::GLRenderer* drawingRenderer();

private:
    ShaderPassVertex mVertices[4];
};
