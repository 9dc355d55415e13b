// ArtGen: draws every picture the game opens by name, the sheet atlases with the sheet document,
// and a contact sheet of all of it. Usage: ArtGen <asset root> [--jobs N]
// The output is the same bytes on every run: fixed order, no clocks, no randomness.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Art.h"
#include "ContactSheet.h"
#include "ImageFiles.h"
#include "Packer.h"
#include "SheetWriter.h"

namespace art {
namespace {

constexpr const char* kDocumentFile = "Rallox2Miami.pshs";
// The order here is the order of the sheets in the document, and validate accepts no sheet name
// outside this list.
const char* const kSheetNames[] = {"CarsSheet", "ArizonaSheet", "Rallox2Sheet1"};
constexpr int kMaxAtlasSide = 4096;
// blit draws a one-pixel ring round every sprite, so two neighbours need two pixels between them
// to keep their rings apart.
constexpr int kPadding = 2;
constexpr int kMaxPictureSide = 8192;
constexpr int kThumbnail = 240;

// Runs work(0) to work(count - 1) and returns when all are done. Indices are handed out from a
// shared counter in no fixed thread order, so each call may write only to its own slot. The work
// must not throw, as an exception leaving a thread ends the process.
void parallelFor(size_t count, int jobs, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> threads;
    // The calling thread is one of the workers, hence the minus one. With 4 jobs and 2 items one
    // thread is added; with no items the result would be -1, which is raised to 0.
    int extra = std::max(0, std::min<int>(jobs, static_cast<int>(count)) - 1);
    for (int t = 0; t < extra; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
}

// The caller owns the returned surface and must destroy it, also when drawing failed. On success
// error is left as it was.
cairo_surface_t* render(int width, int height, const DrawFn& draw, std::string& error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    if (draw) draw(cr, width, height);
    // A cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers the whole drawing function.
    cairo_status_t status = cairo_status(cr);
    if (status != CAIRO_STATUS_SUCCESS) error = std::string("drawing failed: ") + cairo_status_to_string(status);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// A copy no larger than the contact sheet shows it, so big backdrops need not stay in memory.
cairo_surface_t* thumbnail(cairo_surface_t* source) {
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    // The 1.0 keeps small pictures from being enlarged. A 1920x1080 picture gets the smaller of
    // 0.125 and 0.222, giving 240x135.
    double scale = std::min(1.0, std::min(double(kThumbnail) / w, double(kThumbnail) / h));
    // A very thin picture could round to nothing: 8192x8 would give a height of 0.23, so each side
    // is held at 1 or more.
    int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
    int th = std::max(1, static_cast<int>(std::lround(h * scale)));
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
    cairo_t* cr = cairo_create(out);
    // Uses the rounded size instead of scale, so the picture fills the thumbnail right up to its
    // edges.
    cairo_scale(cr, double(tw) / w, double(th) / h);
    cairo_set_source_surface(cr, source, 0, 0);
    // The filter belongs to the source pattern, so it can only be set after the source surface has
    // been installed.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Positive when the path o, a, b turns left with y up, negative when it turns right, zero when the
// points lie on one line. It calculates in double to lose less precision than float would.
double cross(std::pair<float, float> o, std::pair<float, float> a, std::pair<float, float> b) {
    return (double(a.first) - o.first) * (double(b.second) - o.second) -
           (double(a.second) - o.second) * (double(b.first) - o.first);
}

// What the loader would refuse, found here so it fails the build instead of a level.
std::string fixtureProblem(const Fixture& f) {
    // Written as negated comparisons so that NaN is refused as well.
    if (!(f.density >= 0) || !(f.friction >= 0) || !(f.restitution >= 0)) return "negative density, friction or restitution";
    if (f.kind == Fixture::Kind::Circle) return f.radius > 0 ? "" : "circle without a radius";
    size_t n = f.vertices.size();
    if (n < 3 || n > 8) return std::to_string(n) + " vertices, expected 3 to 8";
    double area = 0;
    // The sum is twice the signed area, positive for a counter-clockwise outline; a 2x2 square
    // gives 8 or -8. The limit below therefore refuses anything under half a square pixel.
    for (size_t i = 0; i < n; ++i) area += cross({0, 0}, f.vertices[i], f.vertices[(i + 1) % n]);
    if (std::fabs(area) < 1.0) return "polygon without area";
    for (size_t i = 0; i < n; ++i) {
        // A corner that turns against the overall winding makes the product negative. Points in a
        // straight line give 0 and pass, and the small tolerance absorbs rounding.
        double turn = cross(f.vertices[i], f.vertices[(i + 1) % n], f.vertices[(i + 2) % n]);
        if (turn * area < -1e-6) return "polygon not convex";
    }
    return "";
}

struct Options {
    std::string root;
    // Zero or less means that parseOptions picks the number.
    int jobs = 0;
};

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        // A --jobs without a value after it falls through to the next test and is refused as an
        // unknown option.
        if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc)
            o.jobs = std::atoi(argv[++i]);
        else if (argv[i][0] == '-')
            return false;
        else if (o.root.empty())
            o.root = argv[i];
        else
            return false;
    }
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here, and the
    // automatic choice stops at 8. Text that atoi cannot read also ends up here as 0, while an
    // explicit positive number is taken as given.
    if (o.jobs <= 0) o.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return !o.root.empty();
}

// Collects every problem instead of stopping at the first, so one run shows them all. run draws
// nothing unless the list comes back empty.
std::vector<std::string> validate(const Registry& r) {
    std::vector<std::string> errors;
    std::set<std::string> files;
    for (const Picture& p : r.pictures()) {
        // File names are appended to the asset root, so absolute names and any name containing two
        // dots in a row are refused.
        if (p.file.empty() || p.file[0] == '/' || p.file.find("..") != std::string::npos)
            errors.push_back("picture \"" + p.file + "\": not an asset name");
        if (!endsWith(p.file, ".png") && !endsWith(p.file, ".jpg"))
            errors.push_back("picture \"" + p.file + "\": neither .png nor .jpg");
        if (p.width <= 0 || p.height <= 0 || p.width > kMaxPictureSide || p.height > kMaxPictureSide)
            errors.push_back("picture \"" + p.file + "\": size " + std::to_string(p.width) + "x" + std::to_string(p.height));
        // Two entries with the same name would be written to the same file by different threads at
        // once.
        if (!files.insert(p.file).second) errors.push_back("picture \"" + p.file + "\" registered twice");
    }
    std::set<std::string> sheets(std::begin(kSheetNames), std::end(kSheetNames));
    std::map<std::string, std::string> spriteSheet;  // frames are cached by name, so names are unique across sheets
    for (const SheetSprite& s : r.sprites()) {
        std::string what = "sprite \"" + s.name + "\"";
        if (!sheets.count(s.sheet)) errors.push_back(what + ": unknown sheet \"" + s.sheet + "\"");
        if (s.name.empty() || s.name.size() > 256) errors.push_back(what + ": bad name");
        // Leaves room for the padding on both sides, so the largest side allowed is 4096 - 4 =
        // 4092.
        if (s.width <= 0 || s.height <= 0 || s.width > kMaxAtlasSide - 2 * kPadding ||
            s.height > kMaxAtlasSide - 2 * kPadding)
            errors.push_back(what + ": size " + std::to_string(s.width) + "x" + std::to_string(s.height));
        if (!spriteSheet.emplace(s.name, s.sheet).second) errors.push_back(what + " registered twice");
        if (s.body.type != Body::Type::None && s.body.fixtures.empty()) errors.push_back(what + ": body without fixtures");
        if (s.body.fixtures.size() > 64) errors.push_back(what + ": more than 64 fixtures");
        for (size_t i = 0; i < s.body.fixtures.size(); ++i) {
            std::string problem = fixtureProblem(s.body.fixtures[i]);
            if (!problem.empty()) errors.push_back(what + ": fixture " + std::to_string(i) + ": " + problem);
        }
    }
    // Animations need to be unique only within their sheet, unlike sprites.
    std::set<std::pair<std::string, std::string>> animations;
    for (const Animation& a : r.animations()) {
        std::string what = "animation \"" + a.name + "\"";
        if (!sheets.count(a.sheet)) errors.push_back(what + ": unknown sheet \"" + a.sheet + "\"");
        if (!animations.insert({a.sheet, a.name}).second) errors.push_back(what + " registered twice");
        if (a.frames.empty()) errors.push_back(what + ": no frames");
        for (const std::string& f : a.frames) {
            // Relies on the sprite loop above having filled spriteSheet; a frame must exist and
            // lie on the animation's own sheet.
            auto it = spriteSheet.find(f);
            if (it == spriteSheet.end() || it->second != a.sheet)
                errors.push_back(what + ": frame \"" + f + "\" is no sprite of " + a.sheet);
        }
    }
    return errors;
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk shows up in the stream state tested next.
    out.close();
    if (!out) error = "cannot write " + path;
    return static_cast<bool>(out);
}

// Copies a sprite into the atlas and repeats its border pixels one pixel outwards, so filtering at
// the sprite's edge never picks up a neighbour.
void blit(unsigned char* atlas, int atlasStride, int atlasWidth, int atlasHeight, cairo_surface_t* sprite, int x0,
          int y0) {
    // Reads pixel memory directly, which requires the sprite to have been flushed; render does
    // that.
    const unsigned char* src = cairo_image_surface_get_data(sprite);
    int stride = cairo_image_surface_get_stride(sprite);
    int w = cairo_image_surface_get_width(sprite), h = cairo_image_surface_get_height(sprite);
    // Runs one pixel beyond the sprite on every side. A sprite 10 wide at x0 = 20 fills columns 19
    // to 30, where 19 repeats column 20 and 30 repeats column 29. Ring pixels outside the atlas
    // are skipped.
    for (int y = -1; y <= h; ++y) {
        int ty = y0 + y;
        if (ty < 0 || ty >= atlasHeight) continue;
        int sy = std::clamp(y, 0, h - 1);
        // The stride counts bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels.
        uint32_t* dst = reinterpret_cast<uint32_t*>(atlas + static_cast<size_t>(ty) * atlasStride);
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(sy) * stride);
        for (int x = -1; x <= w; ++x) {
            int tx = x0 + x;
            if (tx < 0 || tx >= atlasWidth) continue;
            dst[tx] = row[std::clamp(x, 0, w - 1)];
        }
    }
}

std::string describe(const SheetSprite& s) {
    std::string d = s.sheet + " " + std::to_string(s.width) + "x" + std::to_string(s.height);
    if (s.body.type != Body::Type::None) d += ", body";
    return d;
}

// Validates first, then draws, packs, writes atlases and document, and ends with previews and
// contact pages. Sprite surfaces live through all of it because each later stage reads them. The
// result is the process exit code.
int run(const Options& options) {
    auto started = std::chrono::steady_clock::now();
    Registry registry;
    // The order of registration gives the indices used throughout, so changing it changes the
    // order of the output.
    registerCarArt(registry);
    registerWorldArt(registry);
    registerUiArt(registry);

    std::vector<std::string> errors = validate(registry);
    if (!errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "ArtGen: %s\n", e.c_str());
        return 1;
    }
    const std::string root = options.root;
    std::error_code ec;
    std::filesystem::create_directories(root, ec);

    {
        // Font set-up is not something to race on; do it once before the workers start.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_t* cr = cairo_create(s);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_text_path(cr, "A");
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_text_path(cr, "A");
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }

    const std::vector<Picture>& pictures = registry.pictures();
    const std::vector<SheetSprite>& sprites = registry.sprites();
    // All result lists get their full size before the threads start, so each job fills its own
    // slot without a lock.
    std::vector<cairo_surface_t*> pictureThumbs(pictures.size(), nullptr);
    std::vector<cairo_surface_t*> spriteSurfaces(sprites.size(), nullptr);
    std::vector<std::string> jobErrors(pictures.size() + sprites.size());

    // Pictures and sprites are drawn together; each picture is written as soon as it is drawn.
    parallelFor(pictures.size() + sprites.size(), options.jobs, [&](size_t i) {
        // Pictures take the low indices and sprites follow: with 10 pictures, job 12 is sprite 2.
        if (i < pictures.size()) {
            const Picture& p = pictures[i];
            cairo_surface_t* s = render(p.width, p.height, p.draw, jobErrors[i]);
            std::string error;
            // A write error replaces a drawing error for the same picture, as there is one slot
            // per job.
            if (!writeImageFile(s, root + "/" + p.file, error)) jobErrors[i] = error;
            pictureThumbs[i] = thumbnail(s);
            cairo_surface_destroy(s);
            if (!jobErrors[i].empty()) jobErrors[i] = p.file + ": " + jobErrors[i];
        } else {
            size_t k = i - pictures.size();
            const SheetSprite& s = sprites[k];
            // Kept at full size, unlike the pictures, because atlases and previews are composed
            // from it.
            spriteSurfaces[k] = render(s.width, s.height, s.draw, jobErrors[i]);
            if (!jobErrors[i].empty()) jobErrors[i] = s.name + ": " + jobErrors[i];
        }
    });

    // Pack and compose the atlases.
    std::vector<WrittenSheet> written;
    // Entry [i][m] is the registry index of sprite m in written[i], so both lists have to grow in
    // step.
    std::vector<std::vector<size_t>> sheetSprites;
    for (const char* name : kSheetNames) {
        WrittenSheet sheet;
        sheet.name = name;
        sheet.file = std::string("sheets/") + name + ".png";
        std::vector<size_t> members;
        std::vector<PackSize> sizes;
        for (size_t k = 0; k < sprites.size(); ++k)
            if (sprites[k].sheet == name) {
                members.push_back(k);
                sizes.push_back({sprites[k].width, sprites[k].height});
            }
        PackResult packed;
        std::string error;
        // Pictures are already on disk by now; stopping here leaves the atlases and the document
        // unwritten.
        if (!packRectangles(sizes, kPadding, kMaxAtlasSide, packed, error)) {
            std::fprintf(stderr, "ArtGen: sheet %s: %s\n", name, error.c_str());
            return 1;
        }
        sheet.width = packed.width;
        sheet.height = packed.height;
        // Relies on placement m belonging to size m, which was pushed together with member m.
        for (size_t m = 0; m < members.size(); ++m) {
            const SheetSprite& s = sprites[members[m]];
            WrittenSprite w;
            w.name = s.name;
            w.x = packed.placements[m].x;
            w.y = packed.placements[m].y;
            w.width = s.width;
            w.height = s.height;
            // Points into the registry, as do the animations below, so the registry must stay
            // unchanged until the document text has been made.
            w.body = s.body.type == Body::Type::None ? nullptr : &s.body;
            sheet.sprites.push_back(w);
        }
        for (const Animation& a : registry.animations())
            if (a.sheet == name) sheet.animations.push_back(&a);
        written.push_back(std::move(sheet));
        sheetSprites.push_back(std::move(members));
    }
    std::vector<std::string> atlasErrors(written.size());
    parallelFor(written.size(), options.jobs, [&](size_t i) {
        const WrittenSheet& sheet = written[i];
        cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheet.width, sheet.height);
        // Cairo requires a flush before its pixels are changed directly and a mark_dirty
        // afterwards; blit works between the two.
        cairo_surface_flush(atlas);
        unsigned char* data = cairo_image_surface_get_data(atlas);
        int stride = cairo_image_surface_get_stride(atlas);
        for (size_t m = 0; m < sheet.sprites.size(); ++m)
            blit(data, stride, sheet.width, sheet.height, spriteSurfaces[sheetSprites[i][m]], sheet.sprites[m].x,
                 sheet.sprites[m].y);
        cairo_surface_mark_dirty(atlas);
        writePng(atlas, root + "/" + sheet.file, atlasErrors[i]);
        cairo_surface_destroy(atlas);
    });
    std::string error;
    // Appended only after the atlas threads have joined, because growing the list while they write
    // to their slots would be a race.
    if (!writeText(root + "/" + kDocumentFile, sheetDocumentText(written), error)) atlasErrors.push_back(error);

    // Previews draw from the finished sprites.
    std::map<std::pair<std::string, std::string>, cairo_surface_t*> byName;
    for (size_t k = 0; k < sprites.size(); ++k) byName[{sprites[k].sheet, sprites[k].name}] = spriteSurfaces[k];
    // The map is only read from here on, so the preview threads share it without a lock. The
    // surfaces it returns still belong to run, and a preview must not destroy them.
    SpriteLookup lookup = [&byName](const std::string& sheet, const std::string& name) -> cairo_surface_t* {
        auto it = byName.find({sheet, name});
        return it == byName.end() ? nullptr : it->second;
    };
    const std::vector<Preview>& previews = registry.previews();
    std::vector<cairo_surface_t*> previewSurfaces(previews.size(), nullptr);
    parallelFor(previews.size(), options.jobs, [&](size_t i) {
        const Preview& p = previews[i];
        // Preview errors are dropped and do not affect the exit code.
        std::string ignored;
        previewSurfaces[i] = render(p.width, p.height,
                                    [&](cairo_t* cr, int w, int h) { p.draw(cr, w, h, lookup); }, ignored);
    });

    std::vector<ContactItem> items;
    for (size_t i = 0; i < pictures.size(); ++i)
        items.push_back({pictures[i].file, std::to_string(pictures[i].width) + "x" + std::to_string(pictures[i].height),
                         pictureThumbs[i]});
    for (size_t k = 0; k < sprites.size(); ++k) items.push_back({sprites[k].name, describe(sprites[k]), spriteSurfaces[k]});
    std::vector<ContactPreview> contactPreviews;
    for (size_t i = 0; i < previews.size(); ++i) contactPreviews.push_back({previews[i].title, previewSurfaces[i]});
    // The items carry bare surface pointers, so the surfaces are destroyed only after the last
    // page has been rendered.
    ContactSheet contact(items, contactPreviews);
    std::vector<std::string> pageErrors(contact.pageCount());
    parallelFor(contact.pageCount(), options.jobs, [&](size_t i) {
        cairo_surface_t* page = contact.renderPage(static_cast<int>(i));
        writePng(page, root + "/" + ContactSheet::pageFileName(static_cast<int>(i)), pageErrors[i]);
        cairo_surface_destroy(page);
    });
    // Pages left over from a run with more art would mislead a reviewer.
    for (int page = contact.pageCount(); page < 1000; ++page) {
        // Pages are numbered without gaps, so the first missing file ends the search. After 8
        // pages before and 5 now, indices 5, 6 and 7 are removed and the loop stops at 8.
        std::filesystem::path stale = std::filesystem::path(root) / ContactSheet::pageFileName(page);
        if (!std::filesystem::remove(stale, ec)) break;
    }

    for (cairo_surface_t* s : pictureThumbs) cairo_surface_destroy(s);
    for (cairo_surface_t* s : spriteSurfaces) cairo_surface_destroy(s);
    for (cairo_surface_t* s : previewSurfaces) cairo_surface_destroy(s);

    int failures = 0;
    // Messages come out by list and index, not in the order the threads finished; an empty slot
    // means that job succeeded.
    for (const auto* list : {&jobErrors, &atlasErrors, &pageErrors})
        for (const std::string& e : *list)
            if (!e.empty()) {
                std::fprintf(stderr, "ArtGen: %s\n", e.c_str());
                ++failures;
            }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("ArtGen: %zu pictures, %zu sheet sprites in %zu sheets, %d contact pages, %.1f s on %d threads\n",
                pictures.size(), sprites.size(), written.size(), contact.pageCount(), seconds, options.jobs);
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace art

int main(int argc, char** argv) {
    art::Options options;
    if (!art::parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: ArtGen <asset root> [--jobs N]\n");
        // Separates wrong arguments from a failed run, which returns 1.
        return 2;
    }
    return art::run(options);
}
