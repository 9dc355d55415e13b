#pragma once
// The review pages: every picture and sheet sprite on a grid with its name under it, then the
// previews, each page a PNG of its own.
#include <cairo.h>

#include <string>
#include <vector>

namespace art {

struct ContactItem {
    std::string label;   // file or sprite name
    std::string detail;  // e.g. "CarsSheet 200x56, body"
    cairo_surface_t* surface = nullptr;
};

struct ContactPreview {
    std::string title;
    cairo_surface_t* surface = nullptr;
};

// The pages are numbered 0..count-1; grid pages come first, then preview pages.
class ContactSheet {
public:
    ContactSheet(std::vector<ContactItem> items, std::vector<ContactPreview> previews);
    int pageCount() const { return mGridPages + static_cast<int>(mPreviewPages.size()); }
    // A new surface the caller destroys.
    cairo_surface_t* renderPage(int page) const;
    // "contact-sheet.png", "contact-sheet-2.png", ...
    static std::string pageFileName(int page);

private:
    struct Placed {
        size_t preview;
        int x, y;
    };
    cairo_surface_t* renderGridPage(int page) const;
    cairo_surface_t* renderPreviewPage(int page) const;

    std::vector<ContactItem> mItems;
    std::vector<ContactPreview> mPreviews;
    int mGridPages = 0;
    std::vector<std::vector<Placed>> mPreviewPages;
    std::vector<int> mPreviewPageHeights;
};

}  // namespace art
