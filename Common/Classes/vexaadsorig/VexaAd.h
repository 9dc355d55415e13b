#pragma once
// One ad of the first house-ad system: its decoded picture, its store link and its id (0 = no ad).
#include <memory>
#include <string>

#include "Image.h"

struct VexaAd {
    std::shared_ptr<const engine::Image> image;  // null: no picture
    std::string url;
    int id = 0;
};
