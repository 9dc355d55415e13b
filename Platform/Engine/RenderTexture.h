#pragma once
// A node that owns a texture to draw into, shown by a child sprite over the node's content
// size. Between begin() and end() drawing goes into the texture, in its own pixels with the
// origin bottom-left; renderNode() visits a node there.
#include <string>

#include "Image.h"
#include "Node.h"
#include "Sprite.h"
#include "Texture2D.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Null when there is no renderer or the size is not usable. Starts out transparent.
    static RenderTexture* create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    // Start drawing into the texture, keeping what is there / clearing it first. False when the
    // renderer cannot draw into it; end() must follow a successful begin only.
    bool begin();
    bool beginWithClear(const Color4F& color);
    void end();
    // Fills the texture with one colour (straight alpha, stored premultiplied).
    void clear(const Color4F& color);
    // Visits a node into the texture as if the texture were the window; call inside begin/end.
    void renderNode(Node* node);

    Texture2D* getTexture() const { return mTexture; }
    Sprite* getSprite() const { return mSprite; }
    int getPixelsWide() const { return mWidth; }
    int getPixelsHigh() const { return mHeight; }

    // The texture's pixels, top row first, straight alpha; false when they cannot be read.
    bool saveToImage(Image& out);
    bool saveToFile(const std::string& path);

private:
    Texture2D* mTexture = nullptr;  // retained
    Sprite* mSprite = nullptr;      // a child
    Renderer* mActiveRenderer = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

}  // namespace engine
