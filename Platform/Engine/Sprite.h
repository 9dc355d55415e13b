#pragma once
// A textured quad. Content size is the frame's size in points; anchor point defaults to the centre.
#include <string>

#include "Node.h"
#include "Renderer.h"
#include "SpriteFrame.h"

namespace engine {

class Sprite : public RGBANode {
public:
    static Sprite* create();  // no texture: draws its colour over its content size
    // An asset file; null (with one log line) when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame registered in the SpriteFrameCache; null (with one log line) when unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    Sprite();
    ~Sprite() override;
    bool init() override;

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return mTexture; }
    // rect in texture pixels, origin top-left; also sets the content size. A rotated rect holds
    // the picture turned 90° clockwise in the texture (rect keeps the upright size).
    void setTextureRect(const Rect& rectInPixels);
    void setTextureRect(const Rect& rectInPixels, bool rotated);
    bool isTextureRectRotated() const { return mRectRotated; }
    const Rect& getTextureRect() const { return mRect; }
    void setDisplayFrame(SpriteFrame* frame);

    void setFlipX(bool f) { mFlipX = f; }
    void setFlipY(bool f) { mFlipY = f; }
    bool isFlipX() const { return mFlipX; }
    bool isFlipY() const { return mFlipY; }
    void setBlendFunc(const BlendFunc& b) { mBlend = b; }
    const BlendFunc& getBlendFunc() const { return mBlend; }
    // A custom shader program (0 = the standard position-texture-colour one).
    void setShaderProgram(ProgramHandle p) { mProgram = p; }
    ProgramHandle getShaderProgram() const { return mProgram; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

protected:
    // The four corners (bottom-left, bottom-right, top-left, top-right) in the given transform,
    // with texture coordinates and premultiplied colour; false when there is nothing to draw.
    bool buildQuad(const AffineTransform& nodeToWorld, Vertex quad[4]) const;

    Texture2D* mTexture = nullptr;  // retained
    Rect mRect;
    bool mRectRotated = false;
    bool mFlipX = false;
    bool mFlipY = false;
    BlendFunc mBlend = BlendFunc::premultiplied();
    ProgramHandle mProgram = 0;
};

}  // namespace engine
