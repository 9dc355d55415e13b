#pragma once
// Where the game's picture sits in a window of another size. The game draws in its fixed size;
// the window shows that picture as large as fits, keeping its shape, centred, with black bars
// on the sides or at the top and bottom. Mouse and finger positions go the other way.
#include "Types.h"

// A rectangle of whole pixels, origin top-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The picture of a game of size 'game' in a window of 'windowW' x 'windowH' pixels.
PixelRect fitPicture(const engine::Size& game, int windowW, int windowH);

// A window pixel (origin top-left) to the game's window points (origin top-left); points
// outside the picture land on its nearest edge.
engine::Vec2 windowToGame(const PixelRect& picture, const engine::Size& game, float x, float y);
// And back: a point of the game (origin top-left) to a window pixel.
engine::Vec2 gameToWindow(const PixelRect& picture, const engine::Size& game, const engine::Vec2& p);

// The window size to open for a game of size 'game' on a screen whose usable area is
// 'usableW' x 'usableH' (0: unknown): the game's own size when it fits with room for the window's
// frame, else the largest of the game's shape that does.
void initialWindowSize(const engine::Size& game, int usableW, int usableH, int& outW, int& outH);
