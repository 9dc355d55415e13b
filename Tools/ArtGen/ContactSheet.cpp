/*
 * Lays out and draws the pages on Cairo image surfaces. The constructor does all the layout once:
 * it counts the grid pages and fixes a page and position for each preview, and rendering only
 * reads that back. Page numbers below the grid count go to the grid, the rest are reduced by that
 * count and go to the previews. The pictures are neither copied nor destroyed here, so their
 * surfaces must stay alive until the last page is rendered.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// A grid page comes to 8 * 256 = 2048 pixels wide and 48 + 6 * (256 + 44) = 1848 high.
constexpr int kColumns = 8;
constexpr int kRows = 6;
constexpr int kCell = 256;
constexpr int kLabel = 44;
constexpr int kHeader = 48;
constexpr int kPageWidth = kColumns * kCell;
constexpr int kMaxPreviewPageHeight = 2048;
constexpr int kGap = 16;

// Centres one line on x with its baseline at y. A line wider than maxWidth is shrunk in
// proportion: size 15 with an advance of 310 in 248 pixels becomes size 12.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, double maxWidth, bool bold,
          double grey) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    if (e.x_advance > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / e.x_advance);
        // Measured again because the centring below needs the advance at the smaller size.
        cairo_text_extents(cr, s.c_str(), &e);
    }
    cairo_move_to(cr, x - e.x_advance / 2, y);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_show_text(cr, s.c_str());
}

// Backs a picture so that its transparent areas can be told from painted ones. The clip cuts off
// squares that overhang when a side is not a multiple of 12.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.42, 0.42, 0.45);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.52, 0.52, 0.55);
    const int step = 12;
    for (int j = 0; j * step < h; ++j)
        for (int i = 0; i * step < w; ++i)
            if ((i + j) % 2 == 0) cairo_rectangle(cr, x + i * step, y + j * step, step, step);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Returns the page and hands its context out through 'cr'. The caller destroys both; the context
// holds its own reference, so it can go first and leave the page valid.
cairo_surface_t* blankPage(int width, int height, cairo_t*& cr, const std::string& title) {
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    text(cr, title, width / 2.0, 32, 22, width - 40, true, 0.95);
    return page;
}

}  // namespace

ContactSheet::ContactSheet(std::vector<ContactItem> items, std::vector<ContactPreview> previews)
    : mItems(std::move(items)), mPreviews(std::move(previews)) {
    const int perPage = kColumns * kRows;
    // Rounds up, so 48 items take one page and 49 take two. Without items there is still one page,
    // with just its title.
    mGridPages = std::max(1, static_cast<int>((mItems.size() + perPage - 1) / perPage));
    // Previews flow left to right in rows, a new page when a row would not fit.
    int x = kGap, y = kHeader, rowHeight = 0;
    std::vector<Placed> page;
    for (size_t i = 0; i < mPreviews.size(); ++i) {
        int w = cairo_image_surface_get_width(mPreviews[i].surface);
        // The height includes the strip for the title, so rows and page heights leave room for it.
        int h = cairo_image_surface_get_height(mPreviews[i].surface) + kLabel;
        // The test on x keeps a preview wider than the page at the start of its row instead of
        // wrapping an empty row. Two previews 1000 wide just fit: the second starts at 1032 and
        // 1032 + 1000 + 16 is 2048.
        if (x + w + kGap > kPageWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        // A preview too tall for the limit still goes at the top of an empty page, which then
        // grows past the limit, because the stored height follows the content.
        if (y + h + kGap > kMaxPreviewPageHeight && !page.empty()) {
            mPreviewPages.push_back(page);
            mPreviewPageHeights.push_back(y + rowHeight + kGap);
            page.clear();
            x = kGap;
            y = kHeader;
            rowHeight = 0;
        }
        page.push_back({i, x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    // The last page is never closed by the loop, so it is stored here.
    if (!page.empty()) {
        mPreviewPages.push_back(page);
        mPreviewPageHeights.push_back(y + rowHeight + kGap);
    }
}

std::string ContactSheet::pageFileName(int page) {
    return page == 0 ? "contact-sheet.png" : "contact-sheet-" + std::to_string(page + 1) + ".png";
}

// 'page' must be below pageCount(), as a preview page indexes its vectors directly.
cairo_surface_t* ContactSheet::renderPage(int page) const {
    return page < mGridPages ? renderGridPage(page) : renderPreviewPage(page - mGridPages);
}

cairo_surface_t* ContactSheet::renderGridPage(int page) const {
    const int perPage = kColumns * kRows;
    cairo_t* cr = nullptr;
    cairo_surface_t* surface =
        blankPage(kPageWidth, kHeader + kRows * (kCell + kLabel),
                  cr, "ArtGen contact sheet, page " + std::to_string(page + 1) + " of " + std::to_string(pageCount()));
    for (int slot = 0; slot < perPage; ++slot) {
        // Slot 10 of page 1 is item 58, in column 2 and row 1, so its cell starts at (512, 348).
        size_t index = static_cast<size_t>(page) * perPage + slot;
        if (index >= mItems.size()) break;
        const ContactItem& item = mItems[index];
        double cx = (slot % kColumns) * kCell, cy = kHeader + (slot / kColumns) * (kCell + kLabel);
        const double inner = kCell - 16;
        checkerboard(cr, cx + 8, cy + 8, inner, inner);
        int w = cairo_image_surface_get_width(item.surface), h = cairo_image_surface_get_height(item.surface);
        // Small pictures are shown up to twice their size, large ones shrunk to fit.
        double scale = std::min(2.0, std::min(inner / w, inner / h));
        cairo_save(cr);
        // Translating before scaling keeps the offset in page pixels. A 480x240 picture gets scale
        // 0.5 and sits 0 across and 60 down inside its square.
        cairo_translate(cr, cx + 8 + (inner - w * scale) / 2, cy + 8 + (inner - h * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, item.surface, 0, 0);
        // The filter belongs to the source pattern, so it must be set after the source. Nearest
        // keeps enlarged pixels crisp.
        cairo_pattern_set_filter(cairo_get_source(cr), scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        text(cr, item.label, cx + kCell / 2.0, cy + kCell + 10, 15, kCell - 8, true, 0.95);
        text(cr, item.detail, cx + kCell / 2.0, cy + kCell + 30, 12, kCell - 8, false, 0.7);
    }
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* ContactSheet::renderPreviewPage(int page) const {
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = blankPage(kPageWidth, mPreviewPageHeights[page], cr,
                                         "ArtGen previews, page " + std::to_string(mGridPages + page + 1) + " of " +
                                             std::to_string(pageCount()));
    for (const Placed& p : mPreviewPages[page]) {
        const ContactPreview& preview = mPreviews[p.preview];
        int w = cairo_image_surface_get_width(preview.surface), h = cairo_image_surface_get_height(preview.surface);
        cairo_set_source_surface(cr, preview.surface, p.x, p.y);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.45);
        cairo_set_line_width(cr, 1);
        // The half pixel puts the one-pixel line on pixel centres, so it stays sharp and covers
        // the preview's own border pixels.
        cairo_rectangle(cr, p.x + 0.5, p.y + 0.5, w - 1, h - 1);
        cairo_stroke(cr);
        text(cr, preview.title, p.x + w / 2.0, p.y + h + 26, 16, w, true, 0.95);
    }
    cairo_destroy(cr);
    return surface;
}

}  // namespace art
