#pragma once
// The points, sizes and the layout every screen uses most.
#include "VexaLayout.h"

constexpr engine::Vec2 LAYOUT_CENTER{0.5f, 0.5f};
constexpr engine::Vec2 LAYOUT_BOTTOM_LEFT{0.f, 0.f};
constexpr engine::Vec2 LAYOUT_BOTTOM_RIGHT{1.f, 0.f};
constexpr engine::Vec2 LAYOUT_TOP_LEFT{0.f, 1.f};
constexpr engine::Vec2 LAYOUT_TOP_RIGHT{1.f, 1.f};
constexpr engine::Size LAYOUT_FULL_SIZE{1.f, 1.f};
constexpr VexaLayout LAYOUT_DEFAULT{LAYOUT_CENTER, LAYOUT_CENTER, engine::Size(0.9f, 0.8f), false};
