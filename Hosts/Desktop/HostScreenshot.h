#pragma once
// Screenshot files shared by both hosts.
#include <string>

#include "Image.h"

// The next free "screenshot-<n>.png" in the data directory (which ends in '/'), n from 1.
std::string nextScreenshotPath(const std::string& dataDir);
// A screen has no transparency: makes every pixel opaque, then writes the PNG with a log line.
bool writeScreenshot(const std::string& path, engine::Image& picture);
// Rows read from GL come bottom row first; pictures are top row first.
void flipRows(engine::Image& picture);
