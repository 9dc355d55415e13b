#pragma once
// Ground drawn from its outline: the polygon filled with a repeating picture, and a strip of the
// edge picture hanging down from every edge that faces up (the crust along the top). Its static
// chain-loop body is made by the loader from the same outline.
#include <cstdint>
#include <string>
#include <vector>

#include "LevelDocument.h"
#include "LoadedSprite.h"
#include "Texture2D.h"

namespace levels {

class TerrainSprite : public LoadedSprite {
public:
    TerrainSprite() = default;

    // Builds the drawing from the outline (design units from the sprite's level position, which
    // places the fill pattern so neighbouring pieces of ground line up). 'fill' and 'edge' may be
    // null (nothing drawn for them). False when the outline cannot be filled (it crosses itself);
    // the edge strip and the body do not need the fill.
    bool setUp(const TerrainDefinition& terrain, const engine::Vec2& levelPosition, bool flipX, bool flipY,
               engine::Texture2D* fill, engine::Texture2D* edge);

    // The outline in art pixels from the sprite's position, as the body uses it.
    const std::vector<engine::Vec2>& getOutline() const { return mOutline; }
    size_t fillTriangleCount() const { return mFillIndices.size() / 3; }
    size_t edgeQuadCount() const { return mEdgeIndices.size() / 6; }
    engine::Texture2D* getFillTexture() const { return mFill.get(); }
    engine::Texture2D* getEdgeTexture() const { return mEdge.get(); }

    void draw(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld) override;

private:
    struct MeshPoint {
        engine::Vec2 position;  // node space
        float u, v;
    };
    void submit(engine::RenderContext& ctx, const engine::AffineTransform& nodeToWorld, engine::Texture2D* texture,
                const std::vector<MeshPoint>& points, const std::vector<uint16_t>& indices, engine::Color4B color);

    std::vector<engine::Vec2> mOutline;
    std::vector<MeshPoint> mFillPoints;
    std::vector<uint16_t> mFillIndices;
    std::vector<MeshPoint> mEdgePoints;
    std::vector<uint16_t> mEdgeIndices;
    engine::RefPtr<engine::Texture2D> mFill;
    engine::RefPtr<engine::Texture2D> mEdge;
    std::vector<engine::Vertex> mScratch;
};

}  // namespace levels
