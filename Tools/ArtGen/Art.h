#pragma once
// What every ArtGen drawing file contributes: standalone pictures (PNG or JPEG by file extension)
// and sheet sprites with their bodies and animations. ArtGen.cpp collects them, packs the sheets,
// writes the sheet document and the contact sheet.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace art {

// Draws into a cleared ARGB32 surface of the picture's size; (0, 0) is the top-left corner.
using DrawFn = std::function<void(cairo_t* cr, int width, int height)>;

struct Picture {
    std::string file;  // relative to the asset root, e.g. "ui/button1.png" or "mainmenu/Tausta.jpg"
    int width = 0;
    int height = 0;
    DrawFn draw;
};

// Body shapes in sprite pixels, origin at the sprite's centre, y up (as physics wants it).
struct Fixture {
    enum class Kind { Polygon, Circle } kind = Kind::Polygon;
    std::vector<std::pair<float, float>> vertices;  // convex, counter-clockwise, 3 to 8 points
    float centerX = 0, centerY = 0, radius = 0;     // circle
    float density = 1.f;
    float friction = 0.5f;
    float restitution = 0.f;
    bool sensor = false;
    unsigned short category = 0x0001;
    unsigned short mask = 0xFFFF;
    short group = 0;
};

struct Body {
    enum class Type { None, Static, Dynamic, Kinematic } type = Type::None;
    std::vector<Fixture> fixtures;
};

struct SheetSprite {
    std::string sheet;  // "CarsSheet", "ArizonaSheet" or "Rallox2Sheet1"
    std::string name;   // sprite name the game asks for
    int width = 0;      // pixels (2 per design unit)
    int height = 0;
    DrawFn draw;
    Body body;
};

struct Animation {
    std::string sheet;
    std::string name;                 // e.g. "dollaranimation"
    std::vector<std::string> frames;  // sprite names in order
    float delay = 0.05f;              // seconds per frame
    bool loop = true;
};

// Finds the rendered picture of a sheet sprite by name, or nullptr; what a preview draws from.
using SpriteLookup = std::function<cairo_surface_t*(const std::string& sheet, const std::string& name)>;

// A review page of the contact sheet, drawn from the finished sprites (an assembled car, say);
// it is not an asset.
struct Preview {
    std::string title;
    int width = 0;
    int height = 0;
    std::function<void(cairo_t* cr, int width, int height, const SpriteLookup& sprite)> draw;
};

class Registry {
public:
    void add(Picture p) { mPictures.push_back(std::move(p)); }
    void add(SheetSprite s) { mSprites.push_back(std::move(s)); }
    void add(Animation a) { mAnimations.push_back(std::move(a)); }
    void add(Preview p) { mPreviews.push_back(std::move(p)); }
    const std::vector<Picture>& pictures() const { return mPictures; }
    const std::vector<SheetSprite>& sprites() const { return mSprites; }
    const std::vector<Animation>& animations() const { return mAnimations; }
    const std::vector<Preview>& previews() const { return mPreviews; }

private:
    std::vector<Picture> mPictures;
    std::vector<SheetSprite> mSprites;
    std::vector<Animation> mAnimations;
    std::vector<Preview> mPreviews;
};

// Each drawing file registers its art here.
void registerCarArt(Registry& r);    // CarsSheet: every vehicle, tires, wells, bars, engines, exhausts
void registerWorldArt(Registry& r);  // ArizonaSheet and Rallox2Sheet1: props, wrecks, boxes, coins, effects, ground, backgrounds
void registerUiArt(Registry& r);     // every standalone picture file the screens name

}  // namespace art
