/*
 * Finds a small power-of-two atlas by packing the same rectangles into strips of doubling width
 * and comparing the areas. packRectangles sorts indices rather than the sizes, so placements stay
 * in input order, and packSkyline places one strip's worth in that order. Each rectangle carries
 * its padding on the right and below; the padding at the left and top comes from shifting the
 * winning placements at the end.
 */
#include "Packer.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace art {
namespace {

// One flat step of the skyline, where y is the first row still free. The steps run left to right
// without gaps and together span the strip.
struct Segment {
    int x, y, width;
};

// Gives 16 for 16, 32 for 17, and 1 for anything below 2.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Bottom-left skyline over a strip of the given width; y grows downwards. Returns the used height
// or -1 when a rectangle is wider than the strip.
int packSkyline(const std::vector<PackSize>& sizes, const std::vector<size_t>& order, int stripWidth, int padding,
                std::vector<PackPlacement>& placements) {
    std::vector<Segment> skyline{{0, 0, stripWidth}};
    placements.assign(sizes.size(), {});
    int used = 0;
    for (size_t index : order) {
        int w = sizes[index].width + padding;
        int h = sizes[index].height + padding;
        if (w > stripWidth) return -1;
        int bestY = INT32_MAX, bestX = 0, bestWaste = INT32_MAX;
        size_t bestSegment = 0;
        for (size_t i = 0; i < skyline.size(); ++i) {
            // Steps are ordered by x, so once one sticks out on the right, the later ones do too.
            if (skyline[i].x + w > stripWidth) break;
            int top = 0, covered = 0, waste = 0;
            for (size_t j = i; covered < w && j < skyline.size(); ++j) {
                // The rectangle has to clear the deepest step it spans.
                top = std::max(top, skyline[j].y);
                covered += skyline[j].width;
            }
            // The waste needs the final top, hence a second pass. A width of 10 over steps 6 wide
            // at y 4 and 8 wide at y 1 has top 4 and wastes 4 * 3 = 12.
            covered = 0;
            for (size_t j = i; covered < w && j < skyline.size(); ++j) {
                int part = std::min(skyline[j].width, w - covered);
                waste += part * (top - skyline[j].y);
                covered += part;
            }
            // Strict comparisons leave the leftmost position on a full tie.
            if (top < bestY || (top == bestY && waste < bestWaste)) {
                bestY = top;
                bestX = skyline[i].x;
                bestWaste = waste;
                bestSegment = i;
            }
        }
        placements[index] = {bestX, bestY};
        used = std::max(used, bestY + h);
        // Raise the skyline under the new rectangle.
        Segment raised{bestX, bestY + h, w};
        std::vector<Segment> next(skyline.begin(), skyline.begin() + static_cast<long>(bestSegment));
        next.push_back(raised);
        // Steps under the new rectangle vanish and the one it partly covers is cut. A width of 10
        // placed at 0 over steps 0-6 and 6-14 drops the first and leaves 10-14 of the second.
        for (size_t j = bestSegment; j < skyline.size(); ++j) {
            Segment s = skyline[j];
            int end = s.x + s.width;
            if (end <= raised.x + raised.width) continue;
            if (s.x < raised.x + raised.width) {
                s.width = end - (raised.x + raised.width);
                s.x = raised.x + raised.width;
            }
            next.push_back(s);
        }
        // Merge neighbours of equal height so the search stays short.
        skyline.clear();
        for (const Segment& s : next) {
            if (!skyline.empty() && skyline.back().y == s.y)
                skyline.back().width += s.width;
            else
                skyline.push_back(s);
        }
    }
    return used;
}

}  // namespace

bool packRectangles(const std::vector<PackSize>& sizes, int padding, int maxSide, PackResult& out, std::string& error) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first, then widest; the index keeps equal sizes in their given order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    int64_t bestArea = INT64_MAX;
    bool found = false;
    for (int width = 16; width <= maxSide; width <<= 1) {
        std::vector<PackPlacement> placements;
        // The strip starts one padding in from the edges; the padding after each rectangle keeps
        // the far edges clear.
        int used = packSkyline(sizes, order, width - padding, padding, placements);
        // This strip is too narrow for some rectangle; a wider one may still do.
        if (used < 0) continue;
        // 'used' already holds the lower padding, so this adds the upper one: 100 used with
        // padding 2 gives 102, and so 128.
        int height = nextPowerOfTwo(std::max(1, used + padding));
        if (height > maxSide) continue;
        int64_t area = static_cast<int64_t>(width) * height;
        // A tie needs an earlier result, so 'out' is already filled when its sides are read. A
        // 64x256 atlas gives way to 128x128.
        bool squarer = area == bestArea && std::abs(width - height) < std::abs(out.width - out.height);
        if (area < bestArea || squarer) {
            bestArea = area;
            out.width = width;
            out.height = height;
            out.placements = placements;
            for (PackPlacement& p : out.placements) {
                p.x += padding;
                p.y += padding;
            }
            found = true;
        }
    }
    // On failure 'out' is left as it was passed in.
    if (!found) error = "the pictures do not fit in " + std::to_string(maxSide) + "x" + std::to_string(maxSide);
    return found;
}

}  // namespace art
