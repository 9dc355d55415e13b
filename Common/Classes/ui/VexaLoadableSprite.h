#pragma once
// A sprite that loads its picture in the background. Until the picture arrives it shows an
// invisible placeholder; then it shows the picture and lays itself out again with the layout it
// was made with.
#include <string>

#include "Sprite.h"
#include "VexaLayout.h"

struct VexaLoadableSpriteVariables;

class VexaLoadableSprite : public engine::Sprite {
public:
    // Null when the sprite cannot be initialised.
    static VexaLoadableSprite* create(const VexaLayout& layout, const std::string& file, bool removeTextureOnDestroy);

    VexaLoadableSprite();
    ~VexaLoadableSprite() override;

    bool isLoading() const;
    // The background load's completion.
    void imageLoaded(engine::Texture2D* texture);

private:
    bool initWithFile(const VexaLayout& layout, const std::string& file, bool removeTextureOnDestroy);

    VexaLoadableSpriteVariables* mVariables;
};
