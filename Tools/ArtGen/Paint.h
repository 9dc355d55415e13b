#pragma once
// The shared look of all art: one palette and a few drawing helpers, so cars, props and screens
// share outlines, gloss and shadows.
#include <cairo.h>

#include <string>

namespace art {

struct Rgb {
    double r, g, b;
};

namespace palette {
// Desert at late afternoon
constexpr Rgb sand{0.91, 0.74, 0.47};
constexpr Rgb ochre{0.80, 0.55, 0.27};
constexpr Rgb crust{0.98, 0.86, 0.62};
constexpr Rgb rust{0.66, 0.27, 0.16};
constexpr Rgb rockDark{0.45, 0.20, 0.13};
constexpr Rgb mountainPurple{0.47, 0.36, 0.58};
constexpr Rgb mountainBlue{0.36, 0.44, 0.66};
constexpr Rgb haze{0.93, 0.82, 0.76};
constexpr Rgb skyHorizon{0.72, 0.93, 0.92};
constexpr Rgb skyTop{0.13, 0.36, 0.72};
constexpr Rgb sunGlow{1.00, 0.86, 0.55};
// Interface
constexpr Rgb outline{0.10, 0.07, 0.12};
constexpr Rgb panel{0.20, 0.42, 0.70};
constexpr Rgb panelLight{0.36, 0.62, 0.90};
constexpr Rgb gold{1.00, 0.78, 0.15};
constexpr Rgb goldDark{0.80, 0.50, 0.05};
constexpr Rgb orange{1.00, 0.55, 0.10};
constexpr Rgb go{0.30, 0.78, 0.22};
constexpr Rgb goDark{0.12, 0.50, 0.10};
constexpr Rgb white{1, 1, 1};
constexpr Rgb chrome{0.86, 0.88, 0.92};
constexpr Rgb glass{0.55, 0.78, 0.90};
constexpr Rgb tire{0.12, 0.12, 0.13};
}  // namespace palette

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double amount);  // towards white
Rgb darker(Rgb c, double amount);   // towards black

// Path helpers (they only build the path).
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);

// Fills the current path with a vertical gradient from 'top' to 'bottom', keeping the path.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
// Strokes the current path with the dark outline of the style, keeping the path.
void strokeOutline(cairo_t* cr, double width);
// A soft drop shadow for a rounded rectangle, drawn before the shape.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double offset, double alpha);
// The standard glossy panel: shadow, gradient body, light top band, outline.
void glossyPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base);
// White text with a dark outline, centred at (cx, cy); size in pixels. DejaVu Sans Bold.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill = palette::white);

}  // namespace art
