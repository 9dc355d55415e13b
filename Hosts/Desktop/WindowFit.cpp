/*
 * Computes the centred picture rectangle and the opening window size, and maps points both ways as
 * fractions of that rectangle.
 */
#include "WindowFit.h"

#include <algorithm>
#include <cmath>

PixelRect fitPicture(const engine::Size& game, int windowW, int windowH) {
    if (windowW <= 0 || windowH <= 0 || game.width <= 0 || game.height <= 0) return {0, 0, windowW, windowH};
    // The tighter side decides: 1280 x 720 in a 1000 x 1000 window gives 0.78125, so a picture of
    // 1000 x 563 at (0, 218).
    float scale = std::min(windowW / game.width, windowH / game.height);
    int w = std::clamp(static_cast<int>(std::lround(game.width * scale)), 1, windowW);
    int h = std::clamp(static_cast<int>(std::lround(game.height * scale)), 1, windowH);
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

engine::Vec2 windowToGame(const PixelRect& picture, const engine::Size& game, float x, float y) {
    if (picture.width <= 0 || picture.height <= 0) return {x, y};
    float fx = std::clamp((x - picture.x) / picture.width, 0.f, 1.f);
    float fy = std::clamp((y - picture.y) / picture.height, 0.f, 1.f);
    return {fx * game.width, fy * game.height};
}

engine::Vec2 gameToWindow(const PixelRect& picture, const engine::Size& game, const engine::Vec2& p) {
    if (game.width <= 0 || game.height <= 0) return p;
    // Unlike windowToGame(), this does not clamp, so a point outside the game lands outside the
    // picture.
    return {picture.x + p.x / game.width * picture.width, picture.y + p.y / game.height * picture.height};
}

void initialWindowSize(const engine::Size& game, int usableW, int usableH, int& outW, int& outH) {
    outW = static_cast<int>(std::lround(game.width));
    outH = static_cast<int>(std::lround(game.height));
    if (usableW <= 0 || usableH <= 0) return;
    // Room for a title bar and the panels' edges.
    constexpr float kRoom = 0.9f;
    // The 1 keeps the window from growing beyond the game's size. A 1280 x 720 game on a usable
    // 1000 x 1000 gets 0.703125, so 900 x 506.
    float scale = std::min({1.f, usableW * kRoom / game.width, usableH * kRoom / game.height});
    if (scale >= 1.f) return;
    // On very small screens these minimums win over both the usable area and the game's shape.
    outW = std::max(160, static_cast<int>(game.width * scale));
    outH = std::max(120, static_cast<int>(game.height * scale));
}
