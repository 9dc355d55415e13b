#pragma once
// One ad of the second house-ad system: its store link and its id. Its picture is found by id.
#include <string>

struct VexaAd2 {
    std::string url;
    int id = 0;
};
