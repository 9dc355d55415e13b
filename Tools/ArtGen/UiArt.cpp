// Every standalone picture the screens open by name: buttons, bars, icons, stars, panels, the
// main menu's backdrop, logo and truck, the shop's upgrade pictures and the garage.
#include <cmath>
#include <string>
#include <tuple>

#include "Art.h"
#include "Paint.h"
#include "UiPaint.h"

namespace art {

namespace {

using namespace ui;

// Base colours with channels from 0 to 1. Lighter and darker tones of a part are derived from such
// a base, for example darker(kRed, 0.45) for the back of the spring's coil, so changing one value
// here moves a whole group of pictures together.
constexpr Rgb kRed{0.88, 0.20, 0.16};
constexpr Rgb kBlue{0.16, 0.46, 0.86};
constexpr Rgb kNavy{0.10, 0.16, 0.32};
constexpr Rgb kSteel{0.62, 0.66, 0.72};
constexpr Rgb kNitro{0.15, 0.60, 0.98};

// Packs name, canvas size and painter into a Picture for the registry and does not run the painter
// itself. The painters registered below capture by value, so they stay usable after the function
// that made them has returned. Capturing a local or a loop variable by reference would break that.
void add(Registry& r, const std::string& file, int w, int h, DrawFn fn) {
    r.add(Picture{file, w, h, std::move(fn)});
}

// cairo_paint covers the whole clip area and does not use the current path, so no rectangle is
// needed. The colour is opaque and replaces what was on the canvas.
void fillCanvas(cairo_t* cr, double red, double green, double blue) {
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
}

// White icon glyphs on buttons get the same outline and a little drop shadow.
void iconFill(cairo_t* cr, int w, int h, const PathFn& path, double outline, Rgb fill = palette::white) {
    // The path function is handed to shapeShadow and run again below, so it must only add to the
    // path and must build the same shape each time. The shadow values scale with the outline: 4
    // gives 3.6 and 6.4.
    shapeShadow(cr, w, h, path, 0, outline * 0.9, outline * 1.6, 0.45);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, palette::outline);
    // A stroke is centred on the path and the fill that follows hides its inner half, so the pen
    // is twice the wanted outline. With outline 4 it is 8 wide and 4 pixels stay visible around
    // the glyph. Stroking after the fill would thin the glyph by 4 pixels on each side.
    cairo_set_line_width(cr, outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // The gradient spans the canvas and not the glyph, so icons on equal canvases have the same
    // tint at the same height. fillVertical keeps the path, which is why it is cleared afterwards;
    // the next shape would otherwise be added to this glyph.
    fillVertical(cr, 0, h, fill, mix(fill, Rgb{0.75, 0.82, 0.9}, 0.5));
    cairo_new_path(cr);
}

// ---- plain shapes ---------------------------------------------------------------------------

void registerPlain(Registry& r) {
    // The map screen scales its location picture by this backdrop's scale, so the backdrop has
    // about the map's size; everywhere else it is only stretched.
    add(r, "black.png", 512, 512, [](cairo_t* cr, int, int) { fillCanvas(cr, 0, 0, 0); });
    // Four pixels are enough because a flat colour looks the same at any stretch.
    add(r, "common/black.png", 4, 4, [](cairo_t* cr, int, int) { fillCanvas(cr, 0, 0, 0); });
    add(r, "common/testdot.png", 64, 64, [](cairo_t* cr, int w, int) {
        // The radius comes to 31 on the 64-pixel canvas, so one clear pixel remains around the dot
        // for its smoothed edge. The height is left unnamed because the canvas is square.
        cairo_arc(cr, w / 2.0, w / 2.0, w / 2.0 - 1, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    add(r, "common/testrectangle.png", 64, 64, [](cairo_t* cr, int w, int h) {
        // The 4-pixel line is centred on a rectangle inset by 2, so it covers pixels 0 to 4 along
        // each side and ends exactly on the canvas edge. Another line width needs an inset of half
        // that width.
        cairo_rectangle(cr, 2, 2, w - 4, h - 4);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
}

// ---- buttons --------------------------------------------------------------------------------

void plainButton(Registry& r, const std::string& file, int w, int h, double margin, Rgb base) {
    add(r, file, w, h, [=](cairo_t* cr, int cw, int ch) {
        // Margins are fractions of the canvas, so one routine serves several sizes. For 256 x 128
        // and margin 0.04, mx is 10.24 and my 5.12; the plate is 235.52 wide and 128 - 10.24 -
        // 7.68 = 110.08 high. The extra 6 percent taken off the height leaves more free space
        // below the plate than above it.
        double mx = cw * margin, my = ch * margin;
        glossyButton(cr, cw, ch, mx, my, cw - 2 * mx, ch - 2 * my - ch * 0.06, (ch - 2 * my) * 0.32, base);
    });
}

// The wide icon buttons of the result and pause screens.
void iconButton(Registry& r, const std::string& file, Rgb base,
                std::function<void(cairo_t*, double, double, double)> icon) {
    add(r, file, 320, 128, [=](cairo_t* cr, int w, int h) {
        glossyButton(cr, w, h, 8, 6, w - 16, h - 18, 34, base);
        // On the 320 x 128 canvas the plate runs from y 6 to 116 with its middle at 61, while cy
        // comes out as 59, so the glyph sits 2 pixels high. s is 38.4 and acts as the icons' half
        // height: they draw from cx, cy and s alone and hold no pixel sizes.
        const double cx = w / 2.0, cy = (h - 18) / 2.0 + 4, s = h * 0.30;
        iconFill(
            cr, w, h, [=](cairo_t* c) { icon(c, cx, cy, s); }, 4);
    });
}

void registerButtons(Registry& r) {
    plainButton(r, "menu/button_dazi_128_big.png", 256, 128, 0.04, kBlue);
    plainButton(r, "ui/button1.png", 256, 128, 0.04, palette::orange);
    // The larger margin keeps 30.72 clear pixels at each side where 0.04 keeps 10.24, so two
    // pictures of equal size show plates of different size.
    plainButton(r, "ui/button1_whitespace.png", 256, 128, 0.12, palette::go);
    plainButton(r, "ui/button_512.png", 512, 256, 0.05, palette::go);

    add(r, "ui/button_gold1.png", 512, 144, [](cairo_t* cr, int w, int h) {
        glossyButton(cr, w, h, 10, 8, w - 20, h - 22, 40, palette::gold);
        // Rivets give the plate a trophy look.
        for (int i = 0; i < 2; ++i) {
            // The plate spans y 8 to 130 and the rivets sit at 67, close to its middle of 69. In x
            // they mirror each other, at 34 and at 478 on the 512-pixel canvas.
            double x = i == 0 ? 34 : w - 34, y = (h - 22) / 2.0 + 6;
            cairo_arc(cr, x, y, 8, 0, 2 * M_PI);
            fillVertical(cr, y - 8, y + 8, Rgb{1, 0.97, 0.8}, palette::goldDark);
            strokeOutline(cr, 2.5);
            // strokeOutline keeps the path, so it must be dropped here. Otherwise the second
            // rivet's arc would be joined to the first by a straight line across the plate.
            cairo_new_path(cr);
        }
    });

    iconButton(r, "ui/buttons/button_play.png", palette::go, [](cairo_t* c, double cx, double cy, double s) {
        // The triangle reaches s to the right but only 0.75 s to the left. More of its area lies
        // near the upright side, so it is pushed right to look centred: with s = 38.4 it runs from
        // cx - 28.8 to cx + 38.4.
        cairo_move_to(c, cx - s * 0.75, cy - s);
        cairo_line_to(c, cx + s * 1.0, cy);
        cairo_line_to(c, cx - s * 0.75, cy + s);
        cairo_close_path(c);
    });
    iconButton(r, "ui/buttons/button_next.png", palette::go, [](cairo_t* c, double cx, double cy, double s) {
        for (int i = 0; i < 2; ++i) {
            // The triangles start at cx - 1.15 s and cx - 0.10 s and are 1.1 s wide, so the first
            // tip pokes 0.05 s into the second. iconFill strokes first and then fills everything
            // as one path, which hides the dark line at the overlap. The bar at cx + 1.05 s stands
            // just clear of the second tip.
            double x = cx - s * 1.15 + i * s * 1.05;
            cairo_move_to(c, x, cy - s);
            cairo_line_to(c, x + s * 1.1, cy);
            cairo_line_to(c, x, cy + s);
            cairo_close_path(c);
        }
        cairo_rectangle(c, cx + s * 1.05, cy - s, s * 0.32, 2 * s);
    });
    iconButton(r, "ui/buttons/button_retry.png", palette::orange, [](cairo_t* c, double cx, double cy, double s) {
        // The two angles lie 1.53 pi apart, about 275 degrees, which leaves a gap of roughly a
        // quarter turn in the circle.
        arcArrowPath(c, cx, cy, s * 0.82, s * 0.42, M_PI * 0.62, M_PI * 2.15);
    });
    iconButton(r, "ui/buttons/button_garage.png", kBlue,
               [](cairo_t* c, double cx, double cy, double s) { wrenchPath(c, cx, cy, s * 2.6, -M_PI / 4); });
    // Tiles of 0.56 s at a pitch of 0.72 s span 2 x 0.72 + 0.56 = 2 s, exactly from cx - s to cx +
    // s. With s = 38.4 the gaps are about 6.1 pixels, narrower than two outlines of 4, so the dark
    // lines between the tiles run together into one grid.
    iconButton(r, "ui/buttons/button_menu.png", kBlue, [](cairo_t* c, double cx, double cy, double s) {
        // The level grid.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                roundedRectPath(c, cx - s + i * s * 0.72, cy - s + k * s * 0.72, s * 0.56, s * 0.56, s * 0.12);
    });

    add(r, "ui/x_button.png", 128, 128, [](cairo_t* cr, int w, int h) {
        // With its centre at y 60 and a radius of 54 the button spans 6 to 114, and the spare room
        // of the canvas is mostly below. The glyphs of the three 128-pixel round buttons are
        // centred at y 58, slightly above the button's own centre.
        roundButton(cr, w, h, 64, 60, 54, kRed);
        iconFill(
            cr, w, h,
            [](cairo_t* c) {
                for (int i = 0; i < 2; ++i) {
                    // Cairo transforms points as they are added to the path, so restoring the
                    // matrix leaves the bar just built rotated. The loop gives bars at 45 and 135
                    // degrees. Without save and restore, the second translation and rotation would
                    // pile up on the first.
                    cairo_save(c);
                    cairo_translate(c, 64, 58);
                    cairo_rotate(c, M_PI / 4 + i * M_PI / 2);
                    roundedRectPath(c, -30, -9, 60, 18, 6);
                    cairo_restore(c);
                }
            },
            3);
    });
    add(r, "ui/pause.png", 128, 128, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, 64, 60, 54, kBlue);
        iconFill(
            cr, w, h,
            [](cairo_t* c) {
                // The bars cover x 40 to 57 and 71 to 88, symmetric about 64. Of the 14 pixels
                // between them the outlines take 3 at each side, so 8 pixels of the button show
                // through.
                roundedRectPath(c, 40, 33, 17, 50, 5);
                roundedRectPath(c, 71, 33, 17, 50, 5);
            },
            3);
    });
    add(r, "ui/morecash_button.png", 128, 128, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, 64, 60, 54, palette::go);
        iconFill(
            cr, w, h,
            [](cairo_t* c) {
                // The upright covers 54 to 74 by 26 to 90 and the crossbar 32 to 96 by 48 to 68,
                // so both share the centre (64, 58). The edges that cross inside the plus vanish
                // under iconFill's later fill.
                roundedRectPath(c, 54, 26, 20, 64, 6);
                roundedRectPath(c, 32, 48, 64, 20, 6);
            },
            3);
    });
    add(r, "mainmenu/button_Settings.png", 192, 192, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, 96, 90, 82, kBlue);
        iconFill(
            cr, w, h, [](cairo_t* c) { gearPath(c, 96, 88, 52, 38, 16, 8); }, 4, Rgb{0.95, 0.96, 1.0});
    });
    add(r, "mainmenu/button_Info.png", 192, 192, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, 96, 90, 82, kBlue);
        iconFill(
            cr, w, h,
            [](cairo_t* c) {
                // The new subpath keeps the arc from being joined to an earlier point by a line.
                // The dot ends at y 63 and the stem starts at 72, so a gap of 9 remains, of which
                // the two outlines take 8. The foot reaches 136, 2 pixels lower than the stem, and
                // closes the letter cleanly.
                cairo_new_sub_path(c);
                cairo_arc(c, 96, 50, 13, 0, 2 * M_PI);
                roundedRectPath(c, 84, 72, 24, 62, 7);
                roundedRectPath(c, 74, 72, 22, 14, 5);
                roundedRectPath(c, 74, 122, 44, 14, 5);
            },
            4);
    });

    // Arrows that change the car in the shop.
    auto bigArrow = [](cairo_t* cr, int w, int h, bool right) {
        cairo_save(cr);
        if (!right) {
            // Mirrors the drawing for the left arrow: shifting by w and then scaling by -1 maps x
            // to w - x, so 22 lands at 138 on the 160-pixel canvas. The shape is thus described
            // once, pointing right. With the two calls swapped, everything would land at negative
            // x, off the canvas.
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        auto shape = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 22, 22);
            cairo_curve_to(c, 22, 8, 36, 2, 48, 10);
            cairo_line_to(c, w - 22, h / 2.0 - 14);
            // The tip is blunt: the curve's ends are 22 pixels from the edge and its control
            // points 10, so it bulges to about w - 13 and leaves room for the outline.
            cairo_curve_to(c, w - 10, h / 2.0 - 6, w - 10, h / 2.0 + 6, w - 22, h / 2.0 + 14);
            cairo_line_to(c, 48, h - 30);
            cairo_curve_to(c, 36, h - 22, 22, h - 28, 22, h - 42);
            cairo_close_path(c);
        };
        // In the mirrored case positive x points left on the canvas, so the sign of the horizontal
        // shadow offset is turned over together with the axis. Both arrows then cast their shadow
        // to the same side.
        shapeShadow(cr, w, h, shape, right ? 4 : -4, 8, 10, 0.5);
        bevelFill(cr, shape, 0, h, palette::orange, 5);
        glossBand(cr, shape, 16, h * 0.45, 0.45);
        cairo_restore(cr);
    };
    add(r, "ui/arrow_right.png", 160, 256, [=](cairo_t* cr, int w, int h) { bigArrow(cr, w, h, true); });
    add(r, "ui/arrow_left.png", 160, 256, [=](cairo_t* cr, int w, int h) { bigArrow(cr, w, h, false); });

    // Controller selection arrows point at the selected button from either side.
    auto mogaArrow = [](cairo_t* cr, int w, int h, bool pointRight) {
        cairo_save(cr);
        if (!pointRight) {
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        auto shape = [=](cairo_t* c) { arrowPath(c, 14, w - 12, h / 2.0 - 4, 34, 84, 50); };
        shapeShadow(cr, w, h, shape, 0, 6, 8, 0.5);
        bevelFill(cr, shape, 20, h - 20, palette::gold, 5);
        cairo_restore(cr);
    };
    // The name tells on which side of the button the arrow stands, not where it points: the left
    // picture points right, and the right one is its mirror image.
    add(r, "common/mogaleft3.png", 128, 128, [=](cairo_t* cr, int w, int h) { mogaArrow(cr, w, h, true); });
    add(r, "common/mogaright3.png", 128, 128, [=](cairo_t* cr, int w, int h) { mogaArrow(cr, w, h, false); });

    // Toggle: an empty slot when off, a green tick when on.
    auto slot = [](cairo_t* cr, int w, int h, bool on) {
        // The box covers 10 to 118 by 8 to 114, and the well lies 14 pixels further in on all four
        // sides, 24 to 104 by 22 to 100. The gradient limits below repeat these edges, such as h -
        // 28 = 100, so a change to a rectangle must be carried over to its gradient.
        auto box = [=](cairo_t* c) { roundedRectPath(c, 10, 8, w - 20, h - 22, 24); };
        shapeShadow(cr, w, h, box, 0, 5, 8, 0.45);
        bevelFill(cr, box, 8, h - 14, Rgb{0.86, 0.88, 0.92}, 5);
        auto well = [=](cairo_t* c) { roundedRectPath(c, 24, 22, w - 48, h - 50, 14); };
        cairo_new_path(cr);
        well(cr);
        fillVertical(cr, 22, h - 28, Rgb{0.16, 0.18, 0.26}, Rgb{0.30, 0.34, 0.44});
        setColor(cr, palette::outline, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The off picture ends here. The on picture is the same drawing plus a tick, so swapping
        // the two does not seem to move the slot.
        if (!on) return;
        auto tick = [](cairo_t* c) {
            // These corners are pixels for a 128-pixel canvas and do not scale with w and h. The
            // tick runs to x 108 and up to y 20, slightly past the well's edges at 104 and 22, so
            // it seems to stand out of the slot.
            cairo_move_to(c, 30, 62);
            cairo_line_to(c, 50, 48);
            cairo_line_to(c, 60, 62);
            cairo_line_to(c, 92, 20);
            cairo_line_to(c, 108, 34);
            cairo_line_to(c, 62, 94);
            cairo_close_path(c);
        };
        shapeShadow(cr, w, h, tick, 0, 4, 5, 0.5);
        bevelFill(cr, tick, 20, 94, palette::go, 4);
    };
    add(r, "ui/slot.png", 128, 128, [=](cairo_t* cr, int w, int h) { slot(cr, w, h, false); });
    add(r, "ui/slottap.png", 128, 128, [=](cairo_t* cr, int w, int h) { slot(cr, w, h, true); });
}

// ---- icons ----------------------------------------------------------------------------------

void drawPadlock(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0;
    // On the 256 x 320 canvas the body starts at y 134.4, is 166.4 high and 215.04 wide, and ends
    // at 300.8. The remaining 19.2 pixels below it are room for the shadow.
    const double bodyY = h * 0.42, bodyH = h * 0.52, bodyW = w * 0.84;
    const double line = w * 0.035;
    auto shackle = [=](cairo_t* c) {
        // R is the middle line of the shackle and t its thickness: 69.12 and 28.16 give an outer
        // radius of 83.2 and an inner one of 55.04. The outline goes over the top, down the right
        // leg, back along the inner arc in reverse and down the left leg, forming one closed band.
        // The legs reach 10 pixels into the body, which is painted later and hides their ends.
        const double R = w * 0.27, t = w * 0.11;
        cairo_new_sub_path(c);
        cairo_arc(c, cx, h * 0.30, R + t / 2, M_PI, 2 * M_PI);
        cairo_line_to(c, cx + R + t / 2, bodyY + 10);
        cairo_line_to(c, cx + R - t / 2, bodyY + 10);
        cairo_arc_negative(c, cx, h * 0.30, R - t / 2, 2 * M_PI, M_PI);
        cairo_line_to(c, cx - R + t / 2, bodyY + 10);
        cairo_line_to(c, cx - R - t / 2, bodyY + 10);
        cairo_close_path(c);
    };
    auto body = [=](cairo_t* c) { roundedRectPath(c, cx - bodyW / 2, bodyY, bodyW, bodyH, w * 0.13); };
    // The shadow is cast from the joined silhouette. Separate shadows would let the body darken
    // the shackle's legs where the two parts meet.
    auto both = [=](cairo_t* c) {
        shackle(c);
        body(c);
    };
    shapeShadow(cr, w, h, both, 0, line * 1.3, line * 2.5, 0.5);
    cairo_new_path(cr);
    shackle(cr);
    // The gradient runs sideways from x 38.4 to 217.6, a little wider than the shackle's 44.8 to
    // 211.2, so both legs show a different part of one metal sheen.
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - w * 0.35, 0, cx + w * 0.35, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.58, 0.64);
    cairo_pattern_add_color_stop_rgb(p, 0.3, 0.98, 0.99, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.70, 0.73, 0.80);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.48, 0.55);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so it can be
    // released while it is still the current source. The gradients below follow the same pattern
    // of create, set, use and destroy.
    cairo_pattern_destroy(p);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    bevelFill(cr, body, bodyY, bodyY + bodyH, palette::gold, line);
    glossBand(cr, body, bodyY + line * 1.5, bodyY + bodyH * 0.4, 0.45);
    // Keyhole.
    auto key = [=](cairo_t* c) {
        // The hole is a circle of radius 19.2 with a slot that widens from 10.24 to 14.08 at each
        // side of the centre. The slot starts at the circle's centre, so the two subpaths overlap
        // and fill as one keyhole.
        const double ky = bodyY + bodyH * 0.45;
        cairo_new_sub_path(c);
        cairo_arc(c, cx, ky, w * 0.075, 0, 2 * M_PI);
        cairo_move_to(c, cx - w * 0.04, ky);
        cairo_line_to(c, cx - w * 0.055, ky + bodyH * 0.3);
        cairo_line_to(c, cx + w * 0.055, ky + bodyH * 0.3);
        cairo_line_to(c, cx + w * 0.04, ky);
        cairo_close_path(c);
    };
    cairo_new_path(cr);
    key(cr);
    setColor(cr, Rgb{0.25, 0.13, 0.02});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 3);
    // The hole is traced a second time 3 pixels lower and then stroked in a pale, half transparent
    // colour, which gives the dark opening a lit edge. The restore may come before the stroke
    // because the points are already placed.
    key(cr);
    cairo_restore(cr);
    setColor(cr, Rgb{1, 0.95, 0.7}, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawStopwatch(cairo_t* cr, int w, int h, bool alarm) {
    // For the 256-pixel picture R is 92.16 and cy 143.36. The crown's top is at cy - 1.55 R, about
    // half a pixel from the upper edge, so R or the crown cannot grow unless cy moves down. The
    // dial is sized by w and placed by h, which suits the square canvases used here.
    const double cx = w / 2.0, cy = h * 0.56, R = w * 0.36;
    const double line = w * 0.03;
    // The silhouette of the chosen variant, used for the shadow alone. The same bells, crown and
    // side button are built again below to be painted in their own colours, so their numbers must
    // be changed in both places.
    auto outer = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, R, 0, 2 * M_PI);
        if (alarm) {
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_sub_path(c);
                cairo_arc(c, cx + s * R * 0.72, cy - R * 0.86, R * 0.32, 0, 2 * M_PI);
            }
        } else {
            roundedRectPath(c, cx - R * 0.16, cy - R * 1.42, R * 0.32, R * 0.5, R * 0.06);
            roundedRectPath(c, cx - R * 0.3, cy - R * 1.55, R * 0.6, R * 0.2, R * 0.08);
            cairo_save(c);
            cairo_translate(c, cx + R * 0.78, cy - R * 0.78);
            cairo_rotate(c, M_PI / 4);
            roundedRectPath(c, -R * 0.12, -R * 0.22, R * 0.24, R * 0.3, R * 0.05);
            cairo_restore(c);
        }
    };
    shapeShadow(cr, w, h, outer, 0, line * 1.3, line * 3, 0.5);
    Rgb rim = alarm ? kBlue : kSteel;
    if (alarm) {
        // Legs.
        for (int s = -1; s <= 1; s += 2) {
            // The legs start at (0.55 R, 0.7 R) from the centre, a distance of 0.89 R, and so
            // begin inside the case. The case is painted later and covers these ends, which makes
            // the legs seem to come from behind it.
            cairo_move_to(cr, cx + s * R * 0.55, cy + R * 0.7);
            cairo_line_to(cr, cx + s * R * 0.85, cy + R * 1.18);
        }
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, line * 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        for (int s = -1; s <= 1; s += 2) {
            // Each bell needs a fresh path, because strokeOutline keeps the one before and the arc
            // would be tied to it by a line.
            cairo_new_path(cr);
            cairo_arc(cr, cx + s * R * 0.72, cy - R * 0.86, R * 0.32, 0, 2 * M_PI);
            fillVertical(cr, cy - R * 1.2, cy - R * 0.5, Rgb{1, 0.95, 0.6}, palette::goldDark);
            strokeOutline(cr, line);
        }
        cairo_new_path(cr);
    } else {
        auto crown = [=](cairo_t* c) {
            roundedRectPath(c, cx - R * 0.16, cy - R * 1.42, R * 0.32, R * 0.5, R * 0.06);
            roundedRectPath(c, cx - R * 0.3, cy - R * 1.55, R * 0.6, R * 0.2, R * 0.08);
        };
        // The stem ends at cy - 0.92 R, which is 0.08 R inside the case. Crown and side button
        // therefore have to be painted before the case, whose rim covers the joints.
        bevelFill(cr, crown, cy - R * 1.55, cy - R * 0.9, kSteel, line);
        auto side = [=](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, cx + R * 0.78, cy - R * 0.78);
            cairo_rotate(c, M_PI / 4);
            roundedRectPath(c, -R * 0.12, -R * 0.22, R * 0.24, R * 0.3, R * 0.05);
            cairo_restore(c);
        };
        bevelFill(cr, side, cy - R * 1.1, cy - R * 0.6, kRed, line);
    }
    auto body = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, R, 0, 2 * M_PI);
    };
    bevelFill(cr, body, cy - R, cy + R, rim, line);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R * 0.8, 0, 2 * M_PI);
    // The bright centre lies above and to the left of the dial's centre, so the face looks lit
    // from the upper left.
    fillRadial(cr, cx - R * 0.2, cy - R * 0.3, R * 0.9, Rgb{1, 1, 1}, Rgb{0.84, 0.87, 0.92});
    strokeOutline(cr, line * 0.8);
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Every third mark, at 3, 6, 9 and 12 o'clock, starts further in. With R = 92.16 these run
        // from 53.5 to 66.4 and the others from 60.8, so all end on the same circle inside the
        // dial's edge at 73.7.
        double r0 = (i % 3 == 0) ? R * 0.58 : R * 0.66;
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + R * 0.72 * std::cos(a), cy + R * 0.72 * std::sin(a));
    }
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, line * 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    if (!alarm) {
        // The elapsed sweep.
        cairo_move_to(cr, cx, cy);
        // The move to the centre before the arc and the close after it make a pie slice. The slice
        // starts at -pi / 2, which is twelve o'clock, and angles grow clockwise because y points
        // down. 0.72 of a turn is 259.2 degrees and must match the red hand below, which lies on
        // the slice's end.
        cairo_arc(cr, cx, cy, R * 0.55, -M_PI / 2, -M_PI / 2 + 2 * M_PI * 0.72);
        cairo_close_path(cr);
        setColor(cr, kRed, 0.22);
        cairo_fill(cr);
    }
    // Hands.
    auto hand = [&](double a, double len, double width, Rgb c) {
        // Each hand is stroked twice, first wide and dark, then narrower in its colour, which
        // leaves 0.45 of line as an outline on either side. The line has to be built again because
        // cairo_stroke consumes it. The round caps set for the marks are still in force here.
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, width + line * 0.9);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
        setColor(cr, c);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    if (alarm) {
        // As fractions of a turn, 0.85 puts the short hand at 10.2 hours and 0.12 puts the long
        // one at 7.2 minutes, so the alarm clock shows a time shortly after ten.
        hand(-M_PI / 2 + 2 * M_PI * 0.85, R * 0.42, line * 1.2, palette::outline);
        hand(-M_PI / 2 + 2 * M_PI * 0.12, R * 0.6, line * 0.9, palette::outline);
    } else {
        hand(-M_PI / 2 + 2 * M_PI * 0.72, R * 0.62, line * 0.9, kRed);
    }
    cairo_arc(cr, cx, cy, line * 1.2, 0, 2 * M_PI);
    setColor(cr, alarm ? palette::outline : kRed);
    cairo_fill_preserve(cr);
    strokeOutline(cr, line * 0.5);
    cairo_new_path(cr);
    // Glass shine.
    cairo_save(cr);
    // Clipping to the dial cuts the larger shine circle along the glass edge, and cairo_clip
    // empties the path for the next arc. The clip can only be lifted by the restore, so the save
    // must stay around it.
    cairo_arc(cr, cx, cy, R * 0.8, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_arc(cr, cx - R * 0.35, cy - R * 0.5, R * 0.62, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void registerIcons(Registry& r) {
    struct StarPic {
        const char* file;
        int size;
        StarLook look;
    };
    const StarPic stars[] = {
        {"ui/star_indicator.png", 128, StarLook::Gold}, {"ui/star_indicator_empty.png", 128, StarLook::Empty},
        {"ui/star_ingame.png", 256, StarLook::Gold},    {"ui/star_ingame_shadow.png", 256, StarLook::Shadow},
        {"ui/star_map.png", 128, StarLook::Gold},       {"ui/star_map_shadow.png", 128, StarLook::Shadow},
    };
    // s refers to an entry of a local array, so the painter copies the look instead of keeping the
    // reference. The full stars and their empty or shadow partners use the same centre and radius
    // and therefore line up when drawn over each other.
    for (const StarPic& s : stars)
        add(r, s.file, s.size, s.size,
            [look = s.look](cairo_t* cr, int w, int h) { drawStar(cr, w, h, w / 2.0, h * 0.52, w * 0.45, look); });

    add(r, "ui/lock.png", 256, 320, [](cairo_t* cr, int w, int h) { drawPadlock(cr, w, h); });
    add(r, "ui/stopwatch.png", 256, 256, [](cairo_t* cr, int w, int h) { drawStopwatch(cr, w, h, false); });
    add(r, "misc/clock.png", 128, 128, [](cairo_t* cr, int w, int h) { drawStopwatch(cr, w, h, true); });
    add(r, "ui/cash2.png", 128, 128, [](cairo_t* cr, int w, int h) {
        // The shadow's disc is centred at y 64 while the coin is at 60.16, both with radius 53.76.
        // The shadow shows mostly below the coin.
        auto disc = [=](cairo_t* c) { cairo_arc(c, w / 2.0, h / 2.0, w * 0.42, 0, 2 * M_PI); };
        shapeShadow(cr, w, h, disc, 0, 5, 8, 0.45);
        drawCoin(cr, w / 2.0, h * 0.47, w * 0.42);
    });
}

// ---- the run's controls and gauges ----------------------------------------------------------

void drawPedal(cairo_t* cr, int w, int h, Rgb accent, bool wide) {
    const double line = 5;
    const double top = 10, bottom = h - 22;
    // On the 200 x 256 picture the plate is 176 wide at the top and loses 20 pixels at each side
    // towards the foot. The wide 256 x 224 pedal loses 15.36. top and bottom are 10 and h - 22, so
    // the spare height lies below for the shadow.
    const double inset = wide ? w * 0.06 : w * 0.1;  // the plate narrows towards its foot
    auto plate = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        const double rr = 26;
        // The outline runs clockwise from the top left. Each corner is a curve with both control
        // points on the corner itself, which hugs it more closely than a circular arc and works
        // for the slanted sides without computing tangents.
        cairo_move_to(c, 12 + rr, top);
        cairo_line_to(c, w - 12 - rr, top);
        cairo_curve_to(c, w - 12, top, w - 12, top, w - 12, top + rr);
        cairo_line_to(c, w - 12 - inset, bottom - rr);
        cairo_curve_to(c, w - 12 - inset, bottom, w - 12 - inset, bottom, w - 12 - inset - rr, bottom);
        cairo_line_to(c, 12 + inset + rr, bottom);
        cairo_curve_to(c, 12 + inset, bottom, 12 + inset, bottom, 12 + inset, bottom - rr);
        cairo_line_to(c, 12, top + rr);
        cairo_curve_to(c, 12, top, 12, top, 12 + rr, top);
        cairo_close_path(c);
    };
    shapeShadow(cr, w, h, plate, 0, 10, 12, 0.55);
    // Accent-coloured frame, then the metal plate inside it.
    bevelFill(cr, plate, top, bottom, accent, line);
    cairo_save(cr);
    // Shrinks the plate about its own centre: move the centre to the origin, scale, move back. For
    // 200 x 256 the half width 88 becomes 72.16 and the half height 112 becomes 96.32, so the
    // coloured frame is about 15.8 wide at the top corners' sides and 15.7 high. The restore comes
    // before painting, so the 3-pixel line is not squeezed.
    cairo_translate(cr, w / 2.0, (top + bottom) / 2);
    cairo_scale(cr, 0.82, 0.86);
    cairo_translate(cr, -w / 2.0, -(top + bottom) / 2);
    plate(cr);
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, w, bottom);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.96, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.70, 0.73, 0.78);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.50, 0.53, 0.60);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, palette::outline, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Rubber grip ridges.
    const int ridges = wide ? 4 : 5;
    // The ridges fill the middle 62 percent of the plate with 19 percent free above and below. For
    // a height of 224 they run from y 52.56 to 191.44, and five ridges are 34.72 apart. The loop
    // divides by ridges - 1, so there must be at least two.
    const double span = (bottom - top) * 0.62, y0 = top + (bottom - top) * 0.19;
    for (int i = 0; i < ridges; ++i) {
        double y = y0 + span * i / (ridges - 1);
        // k is the ridge's position between top (0) and bottom (1). Scaling the inset by it makes
        // the ridges shorten with the plate: at k = 0.19 and inset 20 a ridge starts at 12 + 3.8 +
        // 40 = 55.8.
        double k = (y - top) / (bottom - top);
        double x0 = 12 + inset * k + w * 0.2, x1 = w - 12 - inset * k - w * 0.2;
        roundedRectPath(cr, x0, y - 7, x1 - x0, 14, 7);
        fillVertical(cr, y - 7, y + 7, Rgb{0.32, 0.33, 0.36}, Rgb{0.08, 0.08, 0.09});
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Painted last so that the sheen also lies over the first ridge.
    glossBand(cr, plate, top + 6, top + (bottom - top) * 0.3, 0.35);
}

void drawNitroIcon(cairo_t* cr, int w, int h, double cx, double cy, double s) {
    // A flame wrapped around a lightning bolt.
    auto flame = [=](cairo_t* c) {
        // The flame is laid out around (cx, cy) in units of s, from the tip at -s down to 0.95 s.
        // The right side is one sweep, while the left side has a second, smaller tongue at (-0.3
        // s, -0.62 s), so the shape is not symmetric.
        cairo_move_to(c, cx, cy - s);
        cairo_curve_to(c, cx + s * 0.35, cy - s * 0.55, cx + s * 0.8, cy - s * 0.2, cx + s * 0.62, cy + s * 0.42);
        cairo_curve_to(c, cx + s * 0.5, cy + s * 0.85, cx + s * 0.2, cy + s * 0.95, cx, cy + s * 0.95);
        cairo_curve_to(c, cx - s * 0.2, cy + s * 0.95, cx - s * 0.5, cy + s * 0.85, cx - s * 0.62, cy + s * 0.42);
        cairo_curve_to(c, cx - s * 0.75, cy - s * 0.05, cx - s * 0.4, cy - s * 0.3, cx - s * 0.3, cy - s * 0.62);
        cairo_curve_to(c, cx - s * 0.1, cy - s * 0.4, cx - s * 0.05, cy - s * 0.7, cx, cy - s);
        cairo_close_path(c);
    };
    shapeShadow(cr, w, h, flame, 0, s * 0.08, s * 0.12, 0.4);
    cairo_new_path(cr);
    flame(cr);
    fillVertical(cr, cy - s, cy + s, Rgb{0.85, 0.97, 1.0}, Rgb{0.35, 0.80, 1.0});
    strokeOutline(cr, s * 0.07);
    cairo_new_path(cr);
    auto bolt = [=](cairo_t* c) {
        // A zigzag from -0.45 s to 0.78 s. The fill below uses the same two heights as its
        // gradient range, so the bolt shows the whole change from yellow to orange.
        cairo_move_to(c, cx + s * 0.12, cy - s * 0.45);
        cairo_line_to(c, cx - s * 0.28, cy + s * 0.18);
        cairo_line_to(c, cx - s * 0.02, cy + s * 0.18);
        cairo_line_to(c, cx - s * 0.14, cy + s * 0.78);
        cairo_line_to(c, cx + s * 0.32, cy + s * 0.02);
        cairo_line_to(c, cx + s * 0.05, cy + s * 0.02);
        cairo_close_path(c);
    };
    bolt(cr);
    fillVertical(cr, cy - s * 0.45, cy + s * 0.78, Rgb{1.0, 0.96, 0.55}, palette::orange);
    strokeOutline(cr, s * 0.05);
    cairo_new_path(cr);
}

void registerHud(Registry& r) {
    add(r, "ui/forward4.png", 200, 256, [](cairo_t* cr, int w, int h) { drawPedal(cr, w, h, palette::go, false); });
    add(r, "ui/backward4.png", 256, 224, [](cairo_t* cr, int w, int h) { drawPedal(cr, w, h, kRed, true); });

    // Rotation buttons while airborne: counter-clockwise on the right, clockwise on the left.
    auto rotateButton = [](cairo_t* cr, int w, int h, bool counterClockwise) {
        roundButton(cr, w, h, w / 2.0, h / 2.0 - 4, w * 0.44, kBlue);
        const double cx = w / 2.0, cy = h / 2.0 - 10, rr = w * 0.25;
        iconFill(
            cr, w, h,
            [=](cairo_t* c) {
                // The two arrows are mirror images: replacing an angle a by pi - a turns 0.35 pi
                // into 0.65 pi and -1.05 pi into 2.05 pi. Both sweep 1.4 pi, or 252 degrees. With
                // y pointing down, falling angles run counter-clockwise on the picture and growing
                // ones clockwise.
                if (counterClockwise)
                    arcArrowPath(c, cx, cy, rr, w * 0.09, M_PI * 0.35, -M_PI * 1.05);
                else
                    arcArrowPath(c, cx, cy, rr, w * 0.09, M_PI * 0.65, M_PI * 2.05);
            },
            5);
    };
    add(r, "ui/rotateleftbtn.png", 256, 256, [=](cairo_t* cr, int w, int h) { rotateButton(cr, w, h, true); });
    add(r, "ui/rotaterightbtn.png", 256, 256, [=](cairo_t* cr, int w, int h) { rotateButton(cr, w, h, false); });

    // Nitro: the button, the ring the radial gauge fills, and the frame around that ring.
    constexpr double kButtonR = 0.345, kRingIn = 0.37, kRingOut = 0.47;
    add(r, "ui/nosbtn.png", 256, 256, [=](cairo_t* cr, int w, int h) {
        // On 256 pixels the button's radius is 88.32, the gauge ring runs from 94.72 to 120.32 and
        // the frame is built around that ring. The three pictures share these constants and the
        // same canvas size, so they fit when drawn on one centre.
        roundButton(cr, w, h, w / 2.0, h / 2.0, w * kButtonR, Rgb{0.10, 0.30, 0.72});
        drawNitroIcon(cr, w, h, w / 2.0, h / 2.0 - 6, w * 0.25);
    });
    add(r, "ui/noslevel.png", 256, 256, [=](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0;
        cairo_new_sub_path(cr);
        // The inner circle runs against the outer one. Under Cairo's default winding rule the two
        // cancel inside the smaller circle, which leaves a hole there. If both ran the same way,
        // the fill would be a solid disc.
        cairo_arc(cr, cx, cy, w * kRingOut, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, w * kRingIn, 2 * M_PI, 0);
        // The gradient starts at the inner radius and ends at the outer one, so its stops are
        // spread over the thin band: blue at both edges and bright at the middle radius of 107.52.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, w * kRingIn, cx, cy, w * kRingOut);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.20, 0.55, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 0.70, 0.98, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.15, 0.45, 0.95);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    add(r, "ui/noslevel_frame.png", 256, 256, [=](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0;
        const double line = 4;
        auto ring = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            // This ring is wider than the gauge, 92.72 to 124.32, and serves only for the shadow,
            // so the shadow also surrounds the rims drawn below.
            cairo_arc(c, cx, cy, w * kRingOut + line, 0, 2 * M_PI);
            cairo_new_sub_path(c);
            cairo_arc_negative(c, cx, cy, w * kRingIn - line * 0.5, 2 * M_PI, 0);
        };
        shapeShadow(cr, w, h, ring, 0, 4, 6, 0.4);
        // Only the rims are opaque, so the gauge shows between them.
        for (double rad : {w * kRingOut + line * 0.5, w * kRingIn - line * 0.2}) {
            // Each rim is an 8.8-pixel dark stroke with a 3.6-pixel steel stroke on the same
            // circle, leaving 2.6 dark pixels at either side. The outer rim covers radii 117.92 to
            // 126.72 and the inner one 89.52 to 98.32, so they overlap the gauge's edges at 120.32
            // and 94.72 and hide them.
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
            setColor(cr, palette::outline);
            cairo_set_line_width(cr, line * 2.2);
            cairo_stroke_preserve(cr);
            setColor(cr, kSteel);
            cairo_set_line_width(cr, line * 0.9);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 10; ++i) {
            // Ten dividers, 36 degrees apart from the top, split the gauge into tenths. They run
            // from radius 96 to 119.04, just short of the ring's edges, so their ends meet the
            // rims.
            double a = -M_PI / 2 + i * M_PI / 5;
            cairo_move_to(cr, cx + w * (kRingIn + 0.005) * std::cos(a), cy + w * (kRingIn + 0.005) * std::sin(a));
            cairo_line_to(cr, cx + w * (kRingOut - 0.005) * std::cos(a), cy + w * (kRingOut - 0.005) * std::sin(a));
        }
        setColor(cr, palette::outline, 0.75);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
}

// ---- bars, cells and panels -----------------------------------------------------------------

// The gauge background and its fill share one geometry: the fill picture covers the right part
// of the background exactly (it is fitted to the background's height and right-aligned).
constexpr int kBarW = 560, kBarH = 128, kFillW = 400;
// The trough in the background's own coordinates. The fill picture converts them to its own by
// subtracting kBarW - kFillW, so both drawings must keep using these constants. The radius is half
// the height, 31 of 62, which makes the ends half circles.
constexpr double kTroughX = 172, kTroughY = 30, kTroughH = 62, kTroughR = 31;

void drawPanel(cairo_t* cr, int w, int h, double margin, double radius, Rgb base, bool frame) {
    // Margins are uneven on purpose of the shadow: for 1024 x 640 and margin 22 the body starts at
    // y 15.4 and is 596 high, which leaves 28.6 pixels below it. pw is 980.
    const double x = margin, y = margin * 0.7, pw = w - 2 * margin, ph = h - margin * 2;
    // The outline grows with the shorter side but is at least 3 pixels. The 640-high panel gets
    // 7.68 and a 256-pixel one 3.07.
    const double line = std::max(3.0, std::min(w, h) * 0.012);
    auto body = [=](cairo_t* c) { roundedRectPath(c, x, y, pw, ph, radius); };
    shapeShadow(cr, w, h, body, 0, line * 2, margin * 0.8, 0.55);
    bevelFill(cr, body, y, y + ph, base, line);
    if (frame) {
        // A lighter inner border and faint diagonal stripes give the panel its texture.
        const double in = radius * 0.45;
        // The inset is 0.45 of the corner radius, so panels with rounder corners get a wider
        // border. For a radius of 70 the inner field starts 31.5 pixels in and has corners of 42.
        auto inner = [=](cairo_t* c) { roundedRectPath(c, x + in, y + in, pw - 2 * in, ph - 2 * in, radius * 0.6); };
        cairo_save(cr);
        inner(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        inner(cr);
        fillVertical(cr, y + in, y + ph - in, darker(base, 0.05), darker(base, 0.32));
        cairo_new_path(cr);
        // Each stripe is a parallelogram 22 wide at a pitch of 44, so stripe and gap are equal.
        // Its top is shifted right by ph over a height of ph, which gives 45 degrees. Starting at
        // -h is far enough left because ph is smaller than h: the upper left corner is still
        // reached. The clip trims the stripes to the inner field.
        for (double sx = -h; sx < w; sx += 44) {
            cairo_move_to(cr, sx, y + ph);
            cairo_line_to(cr, sx + 22, y + ph);
            cairo_line_to(cr, sx + 22 + ph, y);
            cairo_line_to(cr, sx + ph, y);
            cairo_close_path(cr);
        }
        setColor(cr, Rgb{1, 1, 1}, 0.035);
        cairo_fill(cr);
        cairo_restore(cr);
        // The clip is gone, so both border lines show at full width. The dark line on the edge and
        // the pale one 0.8 line lower read together as a groove. The second path is shifted while
        // it is built and stroked after the restore.
        inner(cr);
        setColor(cr, darker(base, 0.55), 0.9);
        cairo_set_line_width(cr, line * 1.2);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, line * 0.8);
        inner(cr);
        cairo_restore(cr);
        setColor(cr, lighter(base, 0.5), 0.35);
        cairo_set_line_width(cr, line * 0.6);
        cairo_stroke(cr);
    }
    // The band of light ends at a fifth of the height or at 1.6 times the radius, whichever is
    // less, so it stays a narrow band on tall panels.
    glossBand(cr, body, y + line * 1.5, y + std::min(ph * 0.2, radius * 1.6), 0.22);
}

void drawCell(cairo_t* cr, int w, int h, bool filled) {
    // The line is 2.56 pixels for the 32-pixel cell and 3.84 for the 48-pixel one, and never below
    // 2. The cell's other measures are fractions of the size as well, so both sizes look alike.
    const double line = std::max(2.0, w * 0.08);
    auto cell = [=](cairo_t* c) { roundedRectPath(c, line, line, w - 2 * line, h - 2 * line, w * 0.25); };
    if (!filled) {
        cairo_new_path(cr);
        cell(cr);
        fillVertical(cr, 0, h, Rgb{0.10, 0.11, 0.17}, Rgb{0.24, 0.26, 0.34});
        strokeOutline(cr, line);
        cairo_new_path(cr);
        cairo_save(cr);
        cell(cr);
        cairo_clip(cr);
        cairo_translate(cr, 0, -line);
        cell(cr);
        cairo_restore(cr);
        setColor(cr, Rgb{1, 1, 1}, 0.15);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        return;
    }
    auto lit = [=](cairo_t* c) {
        // The lit field is inset by 1.9 line, 4.86 pixels at a width of 32, and lies inside the
        // empty cell's frame, whose stroke ends 3.84 pixels in. The filled picture draws no frame
        // of its own.
        const double k = line * 1.9;
        roundedRectPath(c, k, k, w - 2 * k, h - 2 * k, w * 0.18);
    };
    shapeGlow(cr, w, h, lit, w * 0.2, Rgb{0.55, 1.0, 0.3}, 0.7);
    cairo_new_path(cr);
    lit(cr);
    fillVertical(cr, 0, h, Rgb{0.78, 1.0, 0.45}, Rgb{0.20, 0.68, 0.10});
    cairo_new_path(cr);
    glossBand(cr, lit, line * 2.2, h * 0.45, 0.55);
}

void drawSpeechBubble(cairo_t* cr, int w, int h) {
    const double line = 7;
    const double bx = 16, by = 12, bw = w - 32, bh = h * 0.76;
    auto bubble = [=](cairo_t* c) {
        const double rr = bh * 0.32;
        // The body is 480 x 304 at (16, 12) on the 512 x 400 canvas, so it ends at y 316 and the
        // tail has the space down to 386. The tail grows from x 204.8 to 286.72, and its two
        // curves meet left of the middle, at x 250.
        const double tip = w * 0.5, base0 = w * 0.40, base1 = w * 0.56;
        cairo_new_sub_path(c);
        // Only the corners are drawn as arcs; Cairo joins each arc to the current point with a
        // straight line, which supplies the sides. That works only in this order, clockwise from
        // the upper right, with the tail inserted between the two lower corners.
        cairo_arc(c, bx + bw - rr, by + rr, rr, -M_PI / 2, 0);
        cairo_arc(c, bx + bw - rr, by + bh - rr, rr, 0, M_PI / 2);
        cairo_line_to(c, base1, by + bh);
        // The tail points down at the speaker, the bubble grows out of it.
        cairo_curve_to(c, base1 - 8, by + bh + 30, tip + 6, h - 40, tip - 6, h - 14);
        cairo_curve_to(c, tip - 20, h - 50, base0 + 10, by + bh + 20, base0, by + bh);
        cairo_arc(c, bx + rr, by + bh - rr, rr, M_PI / 2, M_PI);
        cairo_arc(c, bx + rr, by + rr, rr, M_PI, 3 * M_PI / 2);
        cairo_close_path(c);
    };
    shapeShadow(cr, w, h, bubble, 0, 10, 14, 0.45);
    cairo_new_path(cr);
    bubble(cr);
    fillVertical(cr, by, h, Rgb{1.0, 0.99, 0.95}, Rgb{0.95, 0.90, 0.80});
    strokeOutline(cr, line);
    cairo_new_path(cr);
    cairo_save(cr);
    bubble(cr);
    cairo_clip(cr);
    cairo_translate(cr, 0, -line * 1.2);
    bubble(cr);
    cairo_restore(cr);
    setColor(cr, Rgb{0.75, 0.66, 0.50}, 0.45);
    cairo_set_line_width(cr, line * 1.6);
    cairo_stroke(cr);
    cairo_save(cr);
    // A circle of radius 48 becomes an ellipse 16.8 high at half height because of the scale by
    // 0.35, and is then tilted by 0.2 radians. The last transformation set applies first to the
    // points, so scaling before rotating would give a sheared spot instead.
    cairo_translate(cr, bx + bw * 0.2, by + bh * 0.2);
    cairo_rotate(cr, -0.2);
    cairo_scale(cr, 1, 0.35);
    cairo_arc(cr, 0, 0, bw * 0.1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, Rgb{1, 1, 1}, 0.9);
    cairo_fill(cr);
}

void drawCarSilhouette(cairo_t* cr, double x, double y, double len, Rgb body) {
    // A small side view of a muscle car for icons: body, roof, windows, wheels.
    const double s = len / 100.0;
    // The car is laid out on a grid of 100 units along its length, with y + 2 as the roof and y +
    // 40 as the sill. The wheels have radius 12 and are centred on the sill, so the whole picture
    // is 52 units high. A length of 116 gives s = 1.16 and a height of about 60 pixels. Callers
    // must leave that room below y.
    auto shape = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, x + 2 * s, y + 34 * s);
        cairo_curve_to(c, x + 2 * s, y + 24 * s, x + 6 * s, y + 20 * s, x + 14 * s, y + 19 * s);
        cairo_line_to(c, x + 30 * s, y + 17 * s);
        cairo_curve_to(c, x + 36 * s, y + 4 * s, x + 42 * s, y + 2 * s, x + 52 * s, y + 2 * s);
        cairo_line_to(c, x + 64 * s, y + 2 * s);
        cairo_curve_to(c, x + 70 * s, y + 2 * s, x + 74 * s, y + 10 * s, x + 78 * s, y + 17 * s);
        cairo_line_to(c, x + 94 * s, y + 20 * s);
        cairo_curve_to(c, x + 99 * s, y + 22 * s, x + 100 * s, y + 26 * s, x + 100 * s, y + 34 * s);
        cairo_curve_to(c, x + 100 * s, y + 38 * s, x + 98 * s, y + 40 * s, x + 94 * s, y + 40 * s);
        cairo_line_to(c, x + 6 * s, y + 40 * s);
        cairo_curve_to(c, x + 3 * s, y + 40 * s, x + 2 * s, y + 38 * s, x + 2 * s, y + 34 * s);
        cairo_close_path(c);
    };
    // Very small cars would get an outline too thin to see, so it does not go below 1.5. That
    // limit applies to lengths under 50.
    const double line = std::max(1.5, 3 * s);
    bevelFill(cr, shape, y, y + 40 * s, body, line);
    auto windows = [=](cairo_t* c) {
        // Two closed subpaths, the rear window up to 55 and the front one from 59. The 4 units
        // between them stay in body colour and form the pillar.
        cairo_move_to(c, x + 35 * s, y + 17 * s);
        cairo_curve_to(c, x + 39 * s, y + 8 * s, x + 43 * s, y + 6 * s, x + 50 * s, y + 6 * s);
        cairo_line_to(c, x + 55 * s, y + 6 * s);
        cairo_line_to(c, x + 55 * s, y + 17 * s);
        cairo_close_path(c);
        cairo_move_to(c, x + 59 * s, y + 6 * s);
        cairo_line_to(c, x + 63 * s, y + 6 * s);
        cairo_curve_to(c, x + 67 * s, y + 6 * s, x + 70 * s, y + 11 * s, x + 73 * s, y + 17 * s);
        cairo_line_to(c, x + 59 * s, y + 17 * s);
        cairo_close_path(c);
    };
    cairo_new_path(cr);
    windows(cr);
    fillVertical(cr, y + 6 * s, y + 17 * s, Rgb{0.85, 0.96, 1.0}, palette::glass);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, line * 0.8);
    cairo_stroke(cr);
    // Stripe.
    cairo_rectangle(cr, x + 6 * s, y + 25 * s, 90 * s, 3.5 * s);
    setColor(cr, Rgb{1, 1, 1}, 0.8);
    cairo_fill(cr);
    for (double wx : {24.0, 78.0}) {
        cairo_arc(cr, x + wx * s, y + 40 * s, 12 * s, 0, 2 * M_PI);
        setColor(cr, Rgb{0.13, 0.13, 0.14});
        // The tire is painted over the body's lower edge, so no wheel arch has to be cut out. The
        // path is cleared before the hub because strokeOutline leaves the tire's circle in place.
        cairo_fill_preserve(cr);
        strokeOutline(cr, line);
        cairo_new_path(cr);
        cairo_arc(cr, x + wx * s, y + 40 * s, 6 * s, 0, 2 * M_PI);
        fillVertical(cr, y + 34 * s, y + 46 * s, Rgb{1, 1, 1}, Rgb{0.55, 0.58, 0.65});
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, line * 0.6);
        cairo_stroke(cr);
    }
}

void registerBars(Registry& r) {
    add(r, "ui/barbg.png", kBarW, kBarH, [](cairo_t* cr, int w, int h) {
        // The body is 548 x 108 with a radius of half its height, so its ends are half circles.
        // Its middle is at y 60, which is also the height of the round icon seat at (h - 8) / 2.
        auto body = [=](cairo_t* c) { roundedRectPath(c, 6, 6, w - 12, h - 20, (h - 20) / 2.0); };
        shapeShadow(cr, w, h, body, 0, 6, 8, 0.5);
        cairo_new_path(cr);
        body(cr);
        fillVertical(cr, 6, h - 14, Rgb{0.22, 0.27, 0.42}, Rgb{0.08, 0.10, 0.18}, 0.92);
        strokeOutline(cr, 5);
        cairo_new_path(cr);
        glossBand(cr, body, 11, 40, 0.25);
        // Icon seat on the left.
        cairo_arc(cr, 62, (h - 8) / 2.0, 46, 0, 2 * M_PI);
        setColor(cr, Rgb{1, 1, 1}, 0.10);
        cairo_fill(cr);
        // The trough the fill runs in.
        roundedRectPath(cr, kTroughX, kTroughY, w - kTroughX - 22, kTroughH, kTroughR);
        // The trough is darker at the top than at the bottom, the reverse of the body's own
        // gradient, which makes it look sunk in. It runs from x 172 to 538.
        fillVertical(cr, kTroughY, kTroughY + kTroughH, Rgb{0.02, 0.03, 0.06}, Rgb{0.14, 0.16, 0.24});
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    add(r, "ui/bar_white.png", kFillW, kBarH, [](cairo_t* cr, int w, int h) {
        (void)h;
        // The picture's left edge stands at 560 - 400 = 160 in the background, so x is 172 - 160 +
        // 4 = 16. The width is 400 - 16 - 26 = 358. Back in the background this spans 176 to 534,
        // which leaves 4 pixels of trough at both ends, as kTroughY + 4 and kTroughH - 8 do above
        // and below.
        const double x = kTroughX - (kBarW - kFillW) + 4, y = kTroughY + 4, fw = w - x - 26, fh = kTroughH - 8;
        auto fill = [=](cairo_t* c) { roundedRectPath(c, x, y, fw, fh, fh / 2); };
        cairo_new_path(cr);
        fill(cr);
        fillVertical(cr, y, y + fh, Rgb{1, 1, 1}, Rgb{0.80, 0.83, 0.88});
        cairo_new_path(cr);
        glossBand(cr, fill, y + 3, y + fh * 0.45, 0.9);
        // The darker line under the fill starts and ends half a height inwards, 27 pixels, because
        // the ends are half circles and a longer line would leave the shape.
        cairo_move_to(cr, x + fh / 2, y + fh - 5);
        cairo_line_to(cr, x + fw - fh / 2, y + fh - 5);
        setColor(cr, Rgb{0.6, 0.64, 0.72}, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    add(r, "ui/car_icon_shadow.png", 128, 112, [](cairo_t* cr, int w, int h) {
        // A circle of radius 58.88 squashed to 18 percent becomes a flat ellipse 10.6 high at half
        // height. It is centred at y 96.3, a little below the wheels, which end at 30 + 52 x 1.16
        // = 90.3.
        auto shadow = [=](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, w / 2.0, h * 0.86);
            cairo_scale(c, 1, 0.18);
            cairo_arc(c, 0, 0, w * 0.46, 0, 2 * M_PI);
            cairo_restore(c);
        };
        shapeShadow(cr, w, h, shadow, 0, 0, 8, 0.6);
        drawCarSilhouette(cr, 6, 30, w - 12, kRed);
    });

    // The two sizes share one drawing and the same proportion of 1 to 2; empty and filled pictures
    // of a pair have equal canvases.
    add(r, "ui/palkki_empty3.png", 32, 64, [](cairo_t* cr, int w, int h) { drawCell(cr, w, h, false); });
    add(r, "ui/palkki_filled3.png", 32, 64, [](cairo_t* cr, int w, int h) { drawCell(cr, w, h, true); });
    add(r, "ui/palkki_empty.png", 48, 96, [](cairo_t* cr, int w, int h) { drawCell(cr, w, h, false); });
    add(r, "ui/palkki_filled.png", 48, 96, [](cairo_t* cr, int w, int h) { drawCell(cr, w, h, true); });

    // Run progress: the track, the car's dot and the finish flag.
    add(r, "ui/line.png", 512, 32, [](cairo_t* cr, int w, int h) {
        auto track = [=](cairo_t* c) { roundedRectPath(c, 4, h / 2.0 - 7, w - 8, 14, 7); };
        shapeShadow(cr, w, h, track, 0, 3, 4, 0.5);
        cairo_new_path(cr);
        track(cr);
        fillVertical(cr, h / 2.0 - 7, h / 2.0 + 7, Rgb{0.95, 0.95, 0.98}, Rgb{0.70, 0.73, 0.80});
        strokeOutline(cr, 3);
        cairo_new_path(cr);
        for (int i = 1; i < 10; ++i) {
            // The track is 504 pixels long from x 4, so the marks stand every 50.4 pixels from
            // 54.4 on. The loop leaves out 0 and 10, where the rounded ends of the track are.
            double x = 4 + (w - 8) * i / 10.0;
            cairo_move_to(cr, x, h / 2.0 - 4);
            cairo_line_to(cr, x, h / 2.0 + 4);
        }
        setColor(cr, palette::outline, 0.5);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    add(r, "ui/dot.png", 64, 64, [](cairo_t* cr, int w, int h) {
        auto disc = [=](cairo_t* c) { cairo_arc(c, w / 2.0, h / 2.0, w * 0.36, 0, 2 * M_PI); };
        shapeGlow(cr, w, h, disc, 10, palette::orange, 0.9, 3);
        cairo_new_path(cr);
        disc(cr);
        // The radial fill and the small white spot share the point (0.42 w, 0.38 h), up and left
        // of the centre, so the dot looks like a lit ball.
        fillRadial(cr, w * 0.42, h * 0.38, w * 0.4, Rgb{1.0, 0.92, 0.5}, palette::orange);
        strokeOutline(cr, 4);
        cairo_new_path(cr);
        cairo_arc(cr, w * 0.42, h * 0.38, w * 0.1, 0, 2 * M_PI);
        setColor(cr, Rgb{1, 1, 1}, 0.8);
        cairo_fill(cr);
    });
    add(r, "ui/endflag.png", 128, 128, [](cairo_t* cr, int w, int h) {
        auto all = [=](cairo_t* c) { cairo_rectangle(c, 14, 12, w - 28, h * 0.55); };
        (void)all;
        drawCheckeredFlag(cr, 18, h - 8, h - 22, w - 34, h * 0.46, 10);
    });

    // One ray of the reward burst; it grows from its foot.
    add(r, "ui/kultapalkki3.png", 64, 256, [](cairo_t* cr, int w, int h) {
        // The ray is 8 pixels wide at the foot and 60 at the top. It touches the bottom edge of
        // the canvas, so it can be scaled or turned about its foot without a gap.
        cairo_move_to(cr, w / 2.0 - 4, h);
        cairo_line_to(cr, 2, 0);
        cairo_line_to(cr, w - 2, 0);
        cairo_line_to(cr, w / 2.0 + 4, h);
        cairo_close_path(cr);
        // The gradient starts at the bottom, so stop 0 is the foot. Opacity falls from 1 to 0 at
        // the top, which keeps the canvas edge from cutting the ray off visibly.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, h, 0, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 1.0, 0.85, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1.0, 0.85, 0.25, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.55, 0.05, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // A narrower white core, 3 pixels at the foot and 12 at the top, lies over the ray and
        // fades the same way, so the middle looks hottest.
        cairo_move_to(cr, w / 2.0 - 1.5, h);
        cairo_line_to(cr, w / 2.0 - 6, 0);
        cairo_line_to(cr, w / 2.0 + 6, 0);
        cairo_line_to(cr, w / 2.0 + 1.5, h);
        cairo_close_path(cr);
        p = cairo_pattern_create_linear(0, h, 0, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });

    add(r, "ui/puhekupla2.png", 512, 400, [](cairo_t* cr, int w, int h) { drawSpeechBubble(cr, w, h); });

    // Dialog panel: stretched to many shapes, so it keeps wide margins and a generous radius.
    add(r, "ui/background.png", 1024, 640, [](cairo_t* cr, int w, int h) { drawPanel(cr, w, h, 22, 70, kBlue, true); });
    add(r, "ui/tausta_256.png", 256, 256, [](cairo_t* cr, int w, int h) {
        // The plain variant without the inner border. The round glow over it ends in the panel's
        // own base colour, so its edge at radius 87 blends in; a new base has to be changed in
        // both calls.
        drawPanel(cr, w, h, 10, 34, Rgb{0.30, 0.62, 0.95}, false);
        cairo_arc(cr, w / 2.0, h * 0.48, w * 0.34, 0, 2 * M_PI);
        fillRadial(cr, w / 2.0, h * 0.48, w * 0.34, Rgb{0.75, 0.90, 1.0}, Rgb{0.30, 0.62, 0.95}, 0.55);
        cairo_new_path(cr);
    });
    add(r, "ui/moneyBackground_wide.png", 512, 96, [](cairo_t* cr, int w, int h) {
        // The box is 500 x 78 with half circles at its ends, and the gradient limits 6 and h - 12
        // = 84 are its top and bottom. The faint line at w / 2 splits it into two fields of equal
        // width.
        auto box = [=](cairo_t* c) { roundedRectPath(c, 6, 6, w - 12, h - 18, (h - 18) / 2.0); };
        shapeShadow(cr, w, h, box, 0, 5, 8, 0.5);
        cairo_new_path(cr);
        box(cr);
        fillVertical(cr, 6, h - 12, Rgb{0.20, 0.24, 0.40}, Rgb{0.06, 0.08, 0.16}, 0.95);
        strokeOutline(cr, 5);
        cairo_new_path(cr);
        glossBand(cr, box, 10, h * 0.42, 0.22);
        cairo_move_to(cr, w / 2.0, 18);
        cairo_line_to(cr, w / 2.0, h - 24);
        setColor(cr, Rgb{1, 1, 1}, 0.18);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    add(r, "ui/carpart_button2_3.png", 208, 256, [](cairo_t* cr, int w, int h) {
        // On 208 x 256 the body covers y 6 to 244. The window takes 51.2 to 199.7 and the strip
        // 207.4 to 240.6, so the header above the window has about 45 pixels and both inner boxes
        // share the same 20-pixel side margins.
        auto body = [=](cairo_t* c) { roundedRectPath(c, 8, 6, w - 16, h - 18, 26); };
        shapeShadow(cr, w, h, body, 0, 6, 9, 0.5);
        bevelFill(cr, body, 6, h - 12, kBlue, 5);
        // Picture window and the strip for the level cells.
        roundedRectPath(cr, 20, h * 0.2, w - 40, h * 0.58, 16);
        fillVertical(cr, h * 0.2, h * 0.78, Rgb{0.55, 0.80, 1.0}, Rgb{0.22, 0.45, 0.82});
        setColor(cr, darker(kBlue, 0.5));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundedRectPath(cr, 20, h * 0.81, w - 40, h * 0.13, 10);
        setColor(cr, Rgb{0.05, 0.08, 0.18}, 0.6);
        cairo_fill(cr);
        glossBand(cr, body, 10, h * 0.16, 0.35);
    });
    add(r, "ui/carpart_title_3.png", 256, 64,
        [](cairo_t* cr, int w, int h) { glossyButton(cr, w, h, 6, 4, w - 12, h - 12, 20, palette::orange); });
    add(r, "ui/lowbar5.png", 512, 64, [](cairo_t* cr, int w, int h) {
        // Shown flipped at the top of the shop: the bright rim ends up on its lower edge.
        cairo_rectangle(cr, 0, 0, w, h);
        // The bar has no rounded corners or shadow and fills its canvas to the edges. The gold rim
        // takes the first 6 rows and the dark line the next 3; both are opaque and cover the
        // gradient.
        fillVertical(cr, 0, h, Rgb{0.12, 0.16, 0.30}, Rgb{0.02, 0.03, 0.08});
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, 6);
        fillVertical(cr, 0, 6, palette::gold, palette::goldDark);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 6, w, 3);
        setColor(cr, palette::outline);
        cairo_fill(cr);
    });
    add(r, "ui/lowbar_dark.jpg", 1024, 192, [](cairo_t* cr, int w, int h) {
        // A JPEG holds no transparency, so the painter covers the whole canvas before it adds
        // details. The other .jpg pictures do the same with their sky or wall and floor.
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, Rgb{0.16, 0.18, 0.26}, Rgb{0.04, 0.05, 0.09});
        cairo_new_path(cr);
        // Diamond-plate studs.
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 52; ++col) {
                // Odd rows are shifted by 10, half the pitch of 20, and tilt the other way, which
                // gives the woven look. 52 columns reach x 1024 in even rows and 1034 in odd ones,
                // enough for the 1024-pixel canvas. Rows run from y 26 to 170. The studs are
                // collected in one path and filled once after the loops.
                double x = col * 20 + (row % 2) * 10 + 4, y = 26 + row * 18;
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, (row % 2) ? 0.6 : -0.6);
                roundedRectPath(cr, -6, -1.6, 12, 3.2, 1.6);
                cairo_restore(cr);
            }
        setColor(cr, Rgb{1, 1, 1}, 0.07);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 0, w, 7);
        fillVertical(cr, 0, 7, palette::gold, palette::goldDark);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 7, w, 3);
        setColor(cr, palette::outline);
        cairo_fill(cr);
    });
}

// ---- shop item pictures and reason pictures -------------------------------------------------

void drawSpring(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0;
    const double top = h * 0.1, bottom = h * 0.9;
    cairo_save(cr);
    // Turns the whole drawing by 0.3 radians, about 17 degrees, around the canvas centre. What
    // follows can be laid out upright, and the restore at the end of the function takes the turn
    // back.
    cairo_translate(cr, cx, h / 2.0);
    cairo_rotate(cr, 0.3);
    cairo_translate(cr, -cx, -h / 2.0);
    auto all = [=](cairo_t* c) { roundedRectPath(c, cx - w * 0.2, top, w * 0.4, bottom - top, w * 0.1); };
    shapeShadow(cr, w, h, all, 6, 8, 12, 0.4);
    auto chrome = [&](double x0, double x1) {
        // Fills the current path with a sideways metal gradient from x0 to x1. Each caller passes
        // the edges of its own part, so a thin rod and a wide seat both show the full range from
        // dark over white to dark. The path is cleared at the end, ready for the next part.
        cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.48, 0.55);
        cairo_pattern_add_color_stop_rgb(p, 0.35, 1.0, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 0.7, 0.62, 0.65, 0.72);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.38, 0.40, 0.46);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        strokeOutline(cr, 4);
        cairo_new_path(cr);
    };
    // Mounting eyes, damper body and rod.
    for (double y : {top + 10, bottom - 10}) {
        // Two circles run in opposite directions, so the winding rule leaves the inner one open
        // and the eye is a ring. For w = 256 the radii are 21.76 and 10.24.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, y, w * 0.085, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, y, w * 0.04, 2 * M_PI, 0);
        chrome(cx - w * 0.085, cx + w * 0.085);
    }
    // The rod runs from y 41.6 to 144, but the damper body starts at 107.5 and is painted later,
    // so it swallows the rod's lower part. The body ends 22 pixels above the bottom, at 208.4.
    roundedRectPath(cr, cx - w * 0.03, top + 16, w * 0.06, h * 0.4, 4);
    chrome(cx - w * 0.03, cx + w * 0.03);
    roundedRectPath(cr, cx - w * 0.075, h * 0.42, w * 0.15, bottom - 22 - h * 0.42, 8);
    cairo_pattern_t* body = cairo_pattern_create_linear(cx - w * 0.075, 0, cx + w * 0.075, 0);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.12, 0.12, 0.14);
    cairo_pattern_add_color_stop_rgb(body, 0.35, 0.45, 0.46, 0.50);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.08, 0.08, 0.10);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    // Spring seats.
    for (double y : {top + 30, bottom - 34}) {
        roundedRectPath(cr, cx - w * 0.17, y - 7, w * 0.34, 14, 6);
        chrome(cx - w * 0.17, cx + w * 0.17);
    }
    // The coil: back halves darker, front halves bright red.
    const int turns = 6;
    const double y0 = top + 38, y1 = bottom - 42, R = w * 0.15;
    // The back halves of all turns are painted in the first pass and the front halves in the
    // second. With one pass, the back of a turn would be drawn over the front of its own turn.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < turns; ++i) {
            // One turn takes 20.8 pixels: turn 0 starts at 63.6 on the left, reaches the right
            // side at 74 and is back on the left at 84.4, where turn 1 starts. The front half goes
            // from ya to yb, the back half from yb to yc, so the halves meet at the same points
            // and the coil looks continuous.
            double ya = y0 + (y1 - y0) * i / turns, yb = y0 + (y1 - y0) * (i + 0.5) / turns,
                   yc = y0 + (y1 - y0) * (i + 1.0) / turns;
            if (pass == 0) {
                cairo_move_to(cr, cx + R, yb);
                cairo_curve_to(cr, cx + R * 0.4, yb + 4, cx - R * 0.4, yc - 4, cx - R, yc);
            } else {
                cairo_move_to(cr, cx - R, ya);
                cairo_curve_to(cr, cx - R * 0.4, ya + 6, cx + R * 0.4, yb - 6, cx + R, yb);
            }
            setColor(cr, palette::outline);
            // A dark stroke of 17 under a coloured one of 10 leaves an outline of 3.5 pixels at
            // each side. The path is preserved between them, and the round caps hide the joints
            // between half turns.
            cairo_set_line_width(cr, 17);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(cr);
            setColor(cr, pass == 0 ? darker(kRed, 0.45) : kRed);
            cairo_set_line_width(cr, 10);
            cairo_stroke_preserve(cr);
            if (pass == 1) {
                setColor(cr, Rgb{1, 0.75, 0.7}, 0.8);
                cairo_set_line_width(cr, 3);
                cairo_save(cr);
                cairo_translate(cr, -1, -3);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
            cairo_new_path(cr);
        }
    cairo_restore(cr);
}

void drawShield(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0;
    auto shield = [=](cairo_t* c, double k) {
        // k moves the outline inwards by the same amount at the top, bottom and sides, so one
        // function serves the gold rim with k = 0 and the steel plate with k = 17.92 on the
        // 256-pixel canvas. The half width then falls from 102.4 to 84.48.
        const double top = h * 0.08 + k, bottom = h * 0.94 - k, half = w * 0.4 - k;
        cairo_new_sub_path(c);
        cairo_move_to(c, cx, top);
        cairo_curve_to(c, cx + half * 0.5, top + h * 0.06, cx + half * 0.8, top + h * 0.04, cx + half, top + h * 0.02);
        cairo_curve_to(c, cx + half, top + h * 0.45, cx + half * 0.8, bottom - h * 0.18, cx, bottom);
        cairo_curve_to(c, cx - half * 0.8, bottom - h * 0.18, cx - half, top + h * 0.45, cx - half, top + h * 0.02);
        cairo_curve_to(c, cx - half * 0.8, top + h * 0.04, cx - half * 0.5, top + h * 0.06, cx, top);
        cairo_close_path(c);
    };
    shapeShadow(
        cr, w, h, [=](cairo_t* c) { shield(c, 0); }, 0, 8, 12, 0.5);
    bevelFill(
        cr, [=](cairo_t* c) { shield(c, 0); }, h * 0.08, h * 0.94, palette::gold, 6);
    cairo_new_path(cr);
    shield(cr, w * 0.07);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - w * 0.3, h * 0.1, cx + w * 0.3, h * 0.9);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.92, 0.94, 0.98);
    // The two middle stops lie close together at 0.45 and 0.55, so the steel changes tone along a
    // visible diagonal and does not fade evenly.
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.62, 0.66, 0.74);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.50, 0.54, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.72, 0.76, 0.84);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    // Rivets along the rim.
    for (int i = 0; i < 7; ++i) {
        double t = i / 6.0;
        double a = M_PI * (0.1 + 0.8 * t);
        double x = cx - std::cos(a) * w * 0.28, y = h * 0.2 + std::sin(a) * h * 0.55 * (0.3 + 0.7 * t);
        cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
        fillVertical(cr, y - 5, y + 5, Rgb{1, 1, 1}, Rgb{0.45, 0.48, 0.55});
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Painted last, over plate and outline. The car is 133 pixels long and centred, since it
    // starts 0.26 w left of cx and is 0.52 w long.
    drawCarSilhouette(cr, cx - w * 0.26, h * 0.33, w * 0.52, kRed);
}

void drawNitroBottle(cairo_t* cr, int w, int h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, 0.35);
    const double bw = w * 0.36, bh = h * 0.66, top = -bh / 2 + h * 0.06;
    auto bottle = [=](cairo_t* c) {
        roundedRectPath(c, -bw / 2, top, bw, bh, bw * 0.45);
        roundedRectPath(c, -bw * 0.16, top - h * 0.09, bw * 0.32, h * 0.12, 5);
    };
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, 0.35);
    cairo_matrix_t m;
    // The bottle is modelled upright around the origin and m holds the matrix that places it:
    // moved to the canvas centre and turned by 0.35 radians, about 20 degrees. Keeping the matrix
    // lets the shadow and the painting below use the same placement from different starting
    // points.
    cairo_get_matrix(cr, &m);
    cairo_restore(cr);
    auto inPlace = [=](const PathFn& f) {
        // Wraps a path function so that it builds its shape under m, on whatever context it is
        // given. cairo_transform adds m to that context's current matrix. The wrapper copies both
        // f and m, and the restore leaves the caller's matrix as it was.
        return [=](cairo_t* c) {
            cairo_save(c);
            cairo_transform(c, &m);
            f(c);
            cairo_restore(c);
        };
    };
    shapeShadow(cr, w, h, inPlace(bottle), 6, 8, 12, 0.45);
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    // Valve and handle.
    roundedRectPath(cr, -bw * 0.16, top - h * 0.09, bw * 0.32, h * 0.12, 5);
    // The valve's stem reaches 7.68 pixels below the bottle's top edge. It is painted before the
    // body, which covers that piece, so the stem seems to enter the shoulder. The red handle then
    // lies over the stem's upper end.
    fillVertical(cr, top - h * 0.09, top + h * 0.03, Rgb{1, 1, 1}, kSteel);
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    roundedRectPath(cr, -bw * 0.45, top - h * 0.12, bw * 0.9, h * 0.045, 6);
    fillVertical(cr, top - h * 0.12, top - h * 0.075, kRed, darker(kRed, 0.3));
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    auto body = [=](cairo_t* c) { roundedRectPath(c, -bw / 2, top, bw, bh, bw * 0.45); };
    cairo_pattern_t* p = cairo_pattern_create_linear(-bw / 2, 0, bw / 2, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.05, 0.25, 0.60);
    cairo_pattern_add_color_stop_rgb(p, 0.3, 0.45, 0.80, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.15, 0.50, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.04, 0.18, 0.48);
    body(cr);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeOutline(cr, 5);
    cairo_new_path(cr);
    // Label band with a bolt.
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    // The band is twice as wide as the bottle and cut to its outline by the clip. Its left and
    // right strokes therefore fall outside and only the upper and lower edges appear.
    cairo_rectangle(cr, -bw, top + bh * 0.35, bw * 2, bh * 0.3);
    fillVertical(cr, top + bh * 0.35, top + bh * 0.65, Rgb{1, 1, 1}, Rgb{0.85, 0.88, 0.94});
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    const double by = top + bh * 0.5;
    cairo_move_to(cr, bw * 0.08, by - bh * 0.12);
    cairo_line_to(cr, -bw * 0.18, by + bh * 0.02);
    cairo_line_to(cr, -bw * 0.02, by + bh * 0.02);
    cairo_line_to(cr, -bw * 0.1, by + bh * 0.13);
    cairo_line_to(cr, bw * 0.18, by - bh * 0.02);
    cairo_line_to(cr, bw * 0.02, by - bh * 0.02);
    cairo_close_path(cr);
    fillVertical(cr, by - bh * 0.12, by + bh * 0.13, palette::gold, palette::orange);
    strokeOutline(cr, 2.5);
    cairo_new_path(cr);
    // The shine is drawn in two pieces, ending at 0.3 and starting again at 0.7 of the height,
    // because the label lies between 0.35 and 0.65. The round caps add 3 pixels and still stay
    // clear of it.
    cairo_move_to(cr, -bw * 0.3, top + bw * 0.35);
    cairo_line_to(cr, -bw * 0.3, top + bh * 0.3);
    cairo_move_to(cr, -bw * 0.3, top + bh * 0.7);
    cairo_line_to(cr, -bw * 0.3, top + bh - bw * 0.3);
    setColor(cr, Rgb{1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawFlip(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0;
    // The arrow sweeps 1.7 pi, or 306 degrees, so it nearly closes around the car. It is drawn
    // first and the tilted car is placed over the middle.
    iconFill(
        cr, w, h, [=](cairo_t* c) { arcArrowPath(c, cx, cy, w * 0.38, w * 0.08, M_PI * 0.85, M_PI * 2.55); }, 4,
        palette::gold);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.6);
    shapeShadow(
        cr, w, h, [=](cairo_t* c) { roundedRectPath(c, -w * 0.27, -h * 0.1, w * 0.54, h * 0.2, 20); }, 0, 6, 10, 0.35);
    drawCarSilhouette(cr, -w * 0.27, -h * 0.13, w * 0.54, kRed);
    cairo_restore(cr);
}

void drawCliffSign(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h * 0.42, R = w * 0.38;
    // Post.
    roundedRectPath(cr, cx - 9, cy, 18, h - cy - 6, 5);
    fillVertical(cr, cy, h, Rgb{0.85, 0.86, 0.9}, Rgb{0.45, 0.47, 0.52});
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    auto diamond = [=](cairo_t* c, double k) {
        // k shortens the distance from the centre to each corner. The sign uses 0 for the plate,
        // 12 for the inner line and 16 for the clip of the pictogram, so the clip stays just
        // inside that line.
        const double rr = R - k;
        cairo_new_sub_path(c);
        cairo_move_to(c, cx, cy - rr);
        cairo_line_to(c, cx + rr, cy);
        cairo_line_to(c, cx, cy + rr);
        cairo_line_to(c, cx - rr, cy);
        cairo_close_path(c);
    };
    shapeShadow(
        cr, w, h, [=](cairo_t* c) { diamond(c, 0); }, 0, 8, 10, 0.5);
    cairo_new_path(cr);
    diamond(cr, 0);
    setColor(cr, palette::outline);
    // The 14-pixel stroke is drawn first and the yellow fill covers its inner half, which leaves a
    // dark border 7 pixels wide around the plate.
    cairo_set_line_width(cr, 14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    fillVertical(cr, cy - R, cy + R, Rgb{1.0, 0.88, 0.25}, Rgb{0.98, 0.66, 0.05});
    cairo_new_path(cr);
    diamond(cr, 12);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Pictogram: a cliff edge and a car tipping over it.
    cairo_save(cr);
    diamond(cr, 16);
    cairo_clip(cr);
    setColor(cr, palette::outline);
    // The rock runs out to cx - R and down to cy + R, beyond the slanted edges of the plate, and
    // the clip trims it. Only its jagged right face near cx has to be drawn with care.
    cairo_move_to(cr, cx - R, cy + R * 0.18);
    cairo_line_to(cr, cx - R * 0.02, cy + R * 0.18);
    cairo_line_to(cr, cx + R * 0.04, cy + R * 0.4);
    cairo_line_to(cr, cx - R * 0.03, cy + R * 0.55);
    cairo_line_to(cr, cx + R * 0.05, cy + R * 0.75);
    cairo_line_to(cr, cx + R * 0.02, cy + R);
    cairo_line_to(cr, cx - R, cy + R);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + R * 0.02, cy + R * 0.02);
    // A positive angle turns clockwise with y pointing down, so 0.75 radians, about 43 degrees,
    // lowers the right end, the nose, over the edge. Colour is part of the saved state: the
    // restore before this block returned to the outline colour set for the inner line, and car and
    // arrow are filled with it.
    cairo_rotate(cr, 0.75);
    roundedRectPath(cr, -R * 0.34, -R * 0.14, R * 0.62, R * 0.16, R * 0.05);
    roundedRectPath(cr, -R * 0.18, -R * 0.27, R * 0.3, R * 0.16, R * 0.06);
    cairo_fill(cr);
    for (double wx : {-0.2, 0.16}) {
        cairo_arc(cr, R * wx, R * 0.02, R * 0.085, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + R * 0.45, cy - R * 0.22);
    // The arrow is built along x and turned by a quarter, so it points down beside the falling
    // car.
    cairo_rotate(cr, M_PI / 2);
    arrowPath(cr, 0, R * 0.6, 0, R * 0.1, R * 0.3, R * 0.2);
    cairo_restore(cr);
    cairo_fill(cr);
}

void registerShopPictures(Registry& r) {
    add(r, "shop/suspension.png", 256, 256, [](cairo_t* cr, int w, int h) { drawSpring(cr, w, h); });
    add(r, "shop/TireShop2.png", 256, 256, [](cairo_t* cr, int w, int h) {
        shapeShadow(
            cr, w, h, [=](cairo_t* c) { cairo_arc(c, w / 2.0, h / 2.0, w * 0.42, 0, 2 * M_PI); }, 0, 8, 12, 0.5);
        drawTire(cr, w / 2.0, h / 2.0 - 2, w * 0.43);
    });
    add(r, "shop/strength.png", 256, 256, [](cairo_t* cr, int w, int h) { drawShield(cr, w, h); });
    add(r, "shop/Nos_bottle.png", 256, 256, [](cairo_t* cr, int w, int h) { drawNitroBottle(cr, w, h); });
    add(r, "shop/flip.png", 256, 256, [](cairo_t* cr, int w, int h) { drawFlip(cr, w, h); });
    add(r, "ui/Tire_both.png", 512, 256, [](cairo_t* cr, int w, int h) {
        // Two worn tires: one flat, one cracked.
        for (int i = 0; i < 2; ++i) {
            // The centres are at 0.28 and 0.72 of the width, mirror images about the middle, with
            // a radius of 102.4. The cracks below repeat the 0.72 and must move together with the
            // right tire.
            double cx = w * (0.28 + 0.44 * i), cy = h * 0.5, rr = h * 0.4;
            shapeShadow(
                cr, w, h,
                [=](cairo_t* c) {
                    cairo_save(c);
                    cairo_translate(c, cx, h * 0.9);
                    cairo_scale(c, 1, 0.15);
                    cairo_arc(c, 0, 0, rr, 0, 2 * M_PI);
                    cairo_restore(c);
                },
                0, 0, 10, 0.55);
            drawTire(cr, cx, cy, rr, i == 0 ? 0.5 : 0.0);
        }
        // Cracks on the right one.
        cairo_move_to(cr, w * 0.72 - 40, h * 0.2);
        cairo_line_to(cr, w * 0.72 - 28, h * 0.28);
        cairo_line_to(cr, w * 0.72 - 36, h * 0.34);
        cairo_line_to(cr, w * 0.72 - 22, h * 0.42);
        cairo_move_to(cr, w * 0.72 + 50, h * 0.62);
        cairo_line_to(cr, w * 0.72 + 36, h * 0.66);
        cairo_line_to(cr, w * 0.72 + 42, h * 0.74);
        setColor(cr, Rgb{0.95, 0.85, 0.55});
        cairo_set_line_width(cr, 4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // Escaping air.
        for (int k = 0; k < 3; ++k) {
            double x = w * 0.06 + k * 10, y = h * 0.62 + k * 22;
            cairo_move_to(cr, x + 30, y);
            cairo_curve_to(cr, x + 18, y - 8, x + 10, y + 8, x, y);
        }
        setColor(cr, Rgb{1, 1, 1}, 0.85);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
    add(r, "ui/cliffsign.png", 256, 256, [](cairo_t* cr, int w, int h) { drawCliffSign(cr, w, h); });
}

void drawLevelCell(cairo_t* cr, int w, int h) {
    const double line = 6;
    // The tile covers 10 to 246 by 8 to 242, and the window is 14 pixels further in on all sides.
    // The window's path is used for the clip, the frame and the gloss, so the three agree.
    auto tile = [=](cairo_t* c) { roundedRectPath(c, 10, 8, w - 20, h - 22, 30); };
    shapeShadow(cr, w, h, tile, 0, 7, 10, 0.5);
    bevelFill(cr, tile, 8, h - 14, palette::orange, line);
    // A little desert window: sky, a distant mesa, and the ramp the levels are about.
    auto window = [=](cairo_t* c) { roundedRectPath(c, 24, 22, w - 48, h - 50, 20); };
    cairo_save(cr);
    window(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 22, h * 0.75, Rgb{0.20, 0.48, 0.82}, palette::skyHorizon);
    cairo_new_path(cr);
    cairo_move_to(cr, 20, h * 0.62);
    cairo_line_to(cr, 40, h * 0.5);
    cairo_line_to(cr, 84, h * 0.5);
    cairo_line_to(cr, 98, h * 0.58);
    cairo_line_to(cr, 150, h * 0.58);
    cairo_line_to(cr, 160, h * 0.53);
    cairo_line_to(cr, 200, h * 0.53);
    cairo_line_to(cr, w, h * 0.64);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setColor(cr, mix(palette::mountainPurple, palette::haze, 0.3));
    cairo_fill(cr);
    cairo_move_to(cr, 0, h * 0.7);
    cairo_line_to(cr, 70, h * 0.7);
    // The ramp rises from x 70 to 128 by 0.12 h, which is 30.7 pixels on this canvas and a slope
    // of about 28 degrees. A lip 8 pixels wide follows, then the ground drops straight down and
    // goes on at the old level.
    cairo_line_to(cr, 128, h * 0.58);
    cairo_line_to(cr, 136, h * 0.58);
    cairo_line_to(cr, 136, h * 0.7);
    cairo_line_to(cr, 170, h * 0.7);
    cairo_curve_to(cr, 190, h * 0.66, 210, h * 0.66, w, h * 0.69);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fillVertical(cr, h * 0.58, h, palette::sand, palette::ochre);
    // fillVertical left the ground's path in place, so it can be stroked directly. The closing
    // lines along the canvas edges lie outside the window's clip, and only the surface is
    // outlined.
    setColor(cr, palette::rockDark, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The frame is stroked after the clip is lifted. Inside the clip, the outer half of its
    // 4-pixel line would be cut away.
    window(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    glossBand(cr, window, 26, h * 0.38, 0.3);
}

void registerMenuTiles(Registry& r) {
    add(r, "ui/level.png", 256, 256, [](cairo_t* cr, int w, int h) { drawLevelCell(cr, w, h); });
    add(r, "ui/areaselect_button.png", 256, 256, [](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0 - 4, R = w * 0.44;
        auto disc = [=](cairo_t* c) { cairo_arc(c, cx, cy, R, 0, 2 * M_PI); };
        // Glow, shadow and bevel are cast from the same disc and painted from back to front. The
        // disc has radius 112.64 around y 124, 4 pixels above the middle.
        shapeGlow(cr, w, h, disc, 12, palette::gold, 0.6, 2);
        shapeShadow(cr, w, h, disc, 0, 8, 10, 0.5);
        bevelFill(cr, disc, cy - R, cy + R, palette::gold, 6);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, R * 0.8, 0, 2 * M_PI);
        fillRadial(cr, cx, cy - R * 0.3, R, Rgb{0.30, 0.55, 0.95}, kNavy);
        strokeOutline(cr, 4);
        cairo_new_path(cr);
        for (int i = 0; i < 16; ++i) {
            // Sixteen beads stand 22.5 degrees apart at 0.9 R, the middle of the gold ring between
            // 0.8 R and R. Each is filled at once, which clears the path, so the next arc is not
            // tied to it.
            double a = i * M_PI / 8;
            cairo_arc(cr, cx + R * 0.9 * std::cos(a), cy + R * 0.9 * std::sin(a), 3.5, 0, 2 * M_PI);
            setColor(cr, Rgb{1, 0.97, 0.8});
            cairo_fill(cr);
        }
        cairo_save(cr);
        cairo_arc(cr, cx, cy, R * 0.8, 0, 2 * M_PI);
        cairo_clip(cr);
        cairo_arc(cr, cx - R * 0.25, cy - R * 0.55, R * 0.6, 0, 2 * M_PI);
        setColor(cr, Rgb{1, 1, 1}, 0.15);
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

// ---- engines and exhausts (shop pictures and the garage overlays of the muscle car) -----------

void chromeFill(cairo_t* cr, double x0, double y0, double x1, double y1, double outline) {
    // The caller chooses the gradient's direction by its two points: equal x values give a
    // vertical run, equal y values a horizontal one, and two opposite corners a diagonal. The
    // quick fall from 0.45 to 0.55 looks like a horizon mirrored in polished metal. It works on
    // the current path and leaves it empty.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.99, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.72, 0.76, 0.84);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.42, 0.45, 0.52);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.88, 0.94);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeOutline(cr, outline);
    cairo_new_path(cr);
}

// The settings that let one routine draw six engines. The stage decides what sits on the intake
// manifold, hotrod changes the finish and the intakes, and block gives the base colour from which
// the darker and lighter metal tones are derived.
struct EngineLook {
    Rgb block;
    int stage;    // 1 stock, 2 twin carburettors, 3 supercharger
    bool hotrod;  // exposed engine: chrome everywhere, stacks instead of cleaners
};

void drawEngine(cairo_t* cr, int w, int h, const EngineLook& e) {
    const double line = 4;
    // Heights below are measured upwards from this line, 212 on the 224-pixel canvas, while x
    // values are plain pixels for a width of 256. Another canvas size would shift the engine but
    // not scale it.
    const double base = h - 12;  // the engine sits on the picture's lower edge
    auto ground = [=](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, w / 2.0, base - 2);
        cairo_scale(c, 1, 0.09);
        cairo_arc(c, 0, 0, w * 0.42, 0, 2 * M_PI);
        cairo_restore(c);
    };
    shapeShadow(cr, w, h, ground, 0, 0, 8, 0.5);
    // Oil pan and block.
    roundedRectPath(cr, 70, base - 26, 120, 24, 8);
    fillVertical(cr, base - 26, base, darker(e.block, 0.2), darker(e.block, 0.55));
    strokeOutline(cr, line);
    cairo_new_path(cr);
    cairo_move_to(cr, 40, base - 96);
    cairo_line_to(cr, 214, base - 96);
    cairo_line_to(cr, 200, base - 24);
    cairo_line_to(cr, 56, base - 24);
    cairo_close_path(cr);
    bevelFill(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, 40, base - 96);
            cairo_line_to(c, 214, base - 96);
            cairo_line_to(c, 200, base - 24);
            cairo_line_to(c, 56, base - 24);
            cairo_close_path(c);
        },
        base - 96, base - 24, e.block, line);
    // Freeze plugs and bolts.
    for (int i = 0; i < 3; ++i) {
        // The plugs are at x 84, 126 and 168. Their gradient goes from light to dark over the
        // circle's own height, 14 pixels, which makes them bulge.
        cairo_arc(cr, 84 + i * 42, base - 56, 7, 0, 2 * M_PI);
        fillVertical(cr, base - 63, base - 49, lighter(e.block, 0.5), darker(e.block, 0.4));
        strokeOutline(cr, 2.5);
        cairo_new_path(cr);
    }
    // Exhaust ports along the lower side.
    for (int i = 0; i < 4; ++i) {
        roundedRectPath(cr, 64 + i * 34, base - 40, 20, 10, 4);
        setColor(cr, darker(e.block, 0.6));
        cairo_fill(cr);
    }
    // Valve cover.
    roundedRectPath(cr, 36, base - 120, 184, 30, 12);
    // Tuned or exposed engines get a chrome cover; the stock one keeps a black cover. chromeFill
    // outlines and clears the path itself, so only the other branch has to do so.
    if (e.stage >= 2 || e.hotrod)
        chromeFill(cr, 0, base - 120, 0, base - 90, line);
    else {
        fillVertical(cr, base - 120, base - 90, Rgb{0.30, 0.30, 0.34}, Rgb{0.10, 0.10, 0.12});
        strokeOutline(cr, line);
        cairo_new_path(cr);
    }
    for (int i = 0; i < 9; ++i) {
        double x = 52 + i * 18;
        cairo_move_to(cr, x, base - 114);
        cairo_line_to(cr, x, base - 96);
    }
    setColor(cr, palette::outline, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Front pulleys and belt (the car faces right).
    cairo_arc(cr, 222, base - 76, 20, M_PI / 2, 3 * M_PI / 2);
    cairo_arc(cr, 216, base - 36, 13, 3 * M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    setColor(cr, Rgb{0.08, 0.08, 0.09});
    cairo_fill(cr);
    // The tuples hold centre and radius of the two pulleys. chromeFill gets opposite corners of
    // each pulley's box, so the sheen runs diagonally over both at their own size.
    for (auto [px, py, pr] : {std::tuple<double, double, double>{222, base - 76, 17}, {216, base - 36, 11}}) {
        cairo_arc(cr, px, py, pr, 0, 2 * M_PI);
        chromeFill(cr, px - pr, py - pr, px + pr, py + pr, 3);
        cairo_arc(cr, px, py, pr * 0.35, 0, 2 * M_PI);
        setColor(cr, palette::outline);
        cairo_fill(cr);
    }
    // Intake manifold.
    roundedRectPath(cr, 76, base - 134, 104, 18, 6);
    fillVertical(cr, base - 134, base - 116, Rgb{0.85, 0.86, 0.9}, Rgb{0.45, 0.47, 0.52});
    strokeOutline(cr, line);
    cairo_new_path(cr);
    if (e.stage == 3) {
        // Supercharger case with ribs, drive belt and a scoop with butterflies.
        cairo_move_to(cr, 210, base - 150);
        cairo_line_to(cr, 230, base - 76);
        setColor(cr, Rgb{0.08, 0.08, 0.09});
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        // The case spans y 36 to 82 on this canvas. The belt is drawn before it, so its upper end
        // is hidden behind the case and the pulley.
        roundedRectPath(cr, 64, base - 176, 140, 46, 10);
        chromeFill(cr, 0, base - 176, 0, base - 130, line);
        for (int i = 0; i < 8; ++i) {
            double x = 76 + i * 16;
            roundedRectPath(cr, x, base - 170, 6, 34, 3);
        }
        setColor(cr, palette::outline, 0.35);
        cairo_fill(cr);
        cairo_arc(cr, 206, base - 152, 14, 0, 2 * M_PI);
        chromeFill(cr, 192, base - 166, 220, base - 138, 3);
        // The scoop narrows from 98 pixels at the case to 86 at its top, which is at y 8.48. The
        // dark mouth and the four butterflies are placed from that same height.
        cairo_move_to(cr, 86, base - 176);
        cairo_line_to(cr, 92, h * 0.02 + 4);
        cairo_line_to(cr, 178, h * 0.02 + 4);
        cairo_line_to(cr, 184, base - 176);
        cairo_close_path(cr);
        if (e.hotrod)
            chromeFill(cr, 0, 0, 0, base - 176, line);
        else {
            fillVertical(cr, 0, base - 176, lighter(kRed, 0.15), darker(kRed, 0.3));
            strokeOutline(cr, line);
            cairo_new_path(cr);
        }
        roundedRectPath(cr, 98, h * 0.02 + 10, 74, 14, 4);
        setColor(cr, Rgb{0.06, 0.06, 0.07});
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 104 + i * 18, h * 0.02 + 22);
            cairo_line_to(cr, 112 + i * 18, h * 0.02 + 12);
        }
        setColor(cr, Rgb{0.8, 0.82, 0.88});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The supercharger takes the place of the carburettors, so stage 3 ends here and the rest
        // handles stages 1 and 2 only.
        return;
    }
    // Stage 1 has one carburettor with or without hotrod. Stage 2 has two, or three on the exposed
    // engine.
    const int carbs = e.stage == 1 ? 1 : (e.hotrod ? 3 : 2);
    for (int i = 0; i < carbs; ++i) {
        // The carburettors are spread over 80 pixels around x 128: two stand at 88 and 168, three
        // at 88, 128 and 168. The test for a single one avoids a division by zero and puts it in
        // the middle.
        const double span = carbs == 1 ? 0 : 80.0 / (carbs - 1);
        const double cx = 128 + (carbs == 1 ? 0 : -40 + i * span);
        roundedRectPath(cr, cx - 16, base - 152, 32, 20, 4);
        fillVertical(cr, base - 152, base - 132, Rgb{0.95, 0.85, 0.55}, Rgb{0.62, 0.50, 0.25});
        strokeOutline(cr, 3);
        cairo_new_path(cr);
        if (e.hotrod) {
            // Velocity stacks.
            cairo_move_to(cr, cx - 11, base - 152);
            cairo_curve_to(cr, cx - 11, base - 172, cx - 20, base - 178, cx - 22, base - 186);
            cairo_line_to(cr, cx + 22, base - 186);
            cairo_curve_to(cr, cx + 20, base - 178, cx + 11, base - 172, cx + 11, base - 152);
            cairo_close_path(cr);
            chromeFill(cr, cx - 22, 0, cx + 22, 0, 3);
            ovalPath(cr, cx, base - 186, 1, 0.28, 20);
            setColor(cr, Rgb{0.1, 0.1, 0.12});
            cairo_fill_preserve(cr);
            strokeOutline(cr, 2.5);
            cairo_new_path(cr);
        } else {
            // Round air cleaner.
            const double aw = carbs == 1 ? 120 : 62;
            // A single cleaner is 120 wide. Twin cleaners are 62 wide with centres 80 apart, so 18
            // pixels remain between them; a width near 80 would make them touch.
            roundedRectPath(cr, cx - aw / 2, base - 178, aw, 28, 12);
            chromeFill(cr, 0, base - 178, 0, base - 150, line);
            cairo_rectangle(cr, cx - aw / 2 + 6, base - 168, aw - 12, 9);
            setColor(cr, e.stage == 1 ? Rgb{0.12, 0.12, 0.14} : kRed);
            cairo_fill(cr);
            cairo_arc(cr, cx, base - 180, 6, 0, 2 * M_PI);
            chromeFill(cr, cx - 6, base - 186, cx + 6, base - 174, 2.5);
        }
    }
}

// Selects the branch in drawExhaust. Each value is tied to one file name in the table of
// registerEngines, so a new style needs both a branch and a table row.
enum class PipeStyle { Muffler, Headers, SidePipe, RodDown, Zoomies, Lakes };

// The dark open end of a pipe seen from the side, centred on (x, y).
void pipeOpening(cairo_t* cr, double x, double y, double r) {
    ovalPath(cr, x, y, 0.45, 1, r);
    setColor(cr, Rgb{0.08, 0.08, 0.09});
    cairo_fill_preserve(cr);
    strokeOutline(cr, 3);
    cairo_new_path(cr);
}

void pipeStroke(cairo_t* cr, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Each cairo_stroke consumes the path, so a copy is kept and added back for the next pass,
    // then released. The first pass is 7 wider than the pipe and leaves 3.5 dark pixels at each
    // side. With several pipes in one path all outlines come first and the metal after, so
    // crossing pipes merge. The path is empty on return and the round caps stay set.
    cairo_path_t* path = cairo_copy_path(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, width + 7);
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    setColor(cr, Rgb{0.55, 0.58, 0.64});
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    cairo_save(cr);
    cairo_translate(cr, 0, -width * 0.2);
    setColor(cr, Rgb{0.96, 0.97, 1.0});
    cairo_set_line_width(cr, width * 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_path_destroy(path);
}

void drawFlameTip(cairo_t* cr, int w, int h, double x, double y, double len, double dirX) {
    auto flame = [=](cairo_t* c) {
        // x is the flame's root and dirX its direction, 1 for right and -1 for left; multiplying
        // the x offsets by it mirrors the shape. With len = 40 the root is 17.6 high. The gradient
        // is mirrored the same way, from blue at the root to orange at the tip.
        cairo_move_to(c, x, y - len * 0.22);
        cairo_curve_to(c, x + dirX * len * 0.5, y - len * 0.3, x + dirX * len * 0.8, y - len * 0.1, x + dirX * len, y);
        cairo_curve_to(c, x + dirX * len * 0.8, y + len * 0.1, x + dirX * len * 0.5, y + len * 0.3, x, y + len * 0.22);
        cairo_close_path(c);
    };
    shapeGlow(cr, w, h, flame, 8, palette::orange, 0.8, 2);
    cairo_new_path(cr);
    flame(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + dirX * len, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.75, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.3, 1.0, 0.95, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.45, 0.05);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawExhaust(cairo_t* cr, int w, int h, PipeStyle style) {
    const double cy = h / 2.0;
    switch (style) {
        case PipeStyle::Muffler: {
            // The pipe comes from the upper right, levels out at the middle height and runs to x
            // 30. The can is painted over it from 70 to 180, so the pipe can pass straight through
            // without being split.
            cairo_move_to(cr, w - 14, cy - 30);
            cairo_curve_to(cr, w - 30, cy - 30, w - 40, cy, w - 60, cy);
            cairo_line_to(cr, 30, cy);
            pipeStroke(cr, 14);
            auto can = [=](cairo_t* c) { roundedRectPath(c, 70, cy - 24, 110, 48, 24); };
            shapeShadow(cr, w, h, can, 0, 5, 8, 0.35);
            cairo_new_path(cr);
            can(cr);
            chromeFill(cr, 0, cy - 24, 0, cy + 24, 4);
            for (double x : {90.0, 160.0}) {
                cairo_move_to(cr, x, cy - 22);
                cairo_line_to(cr, x, cy + 22);
            }
            setColor(cr, palette::outline, 0.5);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            pipeOpening(cr, 24, cy, 10);
            break;
        }
        case PipeStyle::Headers: {
            for (int i = 0; i < 4; ++i) {
                double x = w - 30 - i * 26;
                cairo_move_to(cr, x, 12);
                // The four tubes start at x 226, 200, 174 and 148 and all bend towards x 90,
                // ending 2 pixels apart in height between 86 and 92. They are collected in one
                // path and stroked together after the loop, so they blend where they meet.
                cairo_curve_to(cr, x, cy + 10, x - 10, cy + 26, 90, cy + 22 + i * 2);
            }
            pipeStroke(cr, 11);
            cairo_move_to(cr, 90, cy + 26);
            cairo_line_to(cr, 26, cy + 26);
            pipeStroke(cr, 20);
            // The sleeve from x 78 to 108 covers the joint at 90 where the thin tubes run into the
            // thick collector, so it must be painted after both strokes.
            roundedRectPath(cr, 78, cy + 8, 30, 36, 8);
            chromeFill(cr, 78, 0, 108, 0, 3);
            for (int i = 0; i < 4; ++i) {
                // Each flange is 24 wide and starts 12 pixels left of its tube: 214 for the tube
                // at 226, with the same step of 26.
                roundedRectPath(cr, w - 42 - i * 26, 4, 24, 10, 3);
                setColor(cr, Rgb{0.35, 0.36, 0.4});
                cairo_fill_preserve(cr);
                strokeOutline(cr, 2.5);
                cairo_new_path(cr);
            }
            break;
        }
        case PipeStyle::SidePipe: {
            // The pipe covers x 20 to 226. The feed from the engine ends at x 206 inside it and is
            // painted first, so the pipe hides the joint.
            auto pipe = [=](cairo_t* c) { roundedRectPath(c, 20, cy - 22, w - 50, 44, 22); };
            shapeShadow(cr, w, h, pipe, 0, 6, 8, 0.4);
            cairo_move_to(cr, w - 20, 10);
            cairo_curve_to(cr, w - 20, cy - 10, w - 26, cy, w - 50, cy);
            pipeStroke(cr, 14);
            cairo_new_path(cr);
            pipe(cr);
            chromeFill(cr, 0, cy - 22, 0, cy + 22, 4);
            // Perforated heat shield.
            for (int i = 0; i < 14; ++i)
                for (int k = -1; k <= 1; ++k) {
                    // The holes form 14 columns from x 50 to 206 and three rows 10 pixels apart
                    // around the middle. All lie within the straight part of the pipe or close to
                    // its round end.
                    cairo_arc(cr, 50 + i * 12, cy + k * 10, 2.6, 0, 2 * M_PI);
                    setColor(cr, palette::outline, 0.6);
                    cairo_fill(cr);
                }
            // Heat-blued tip.
            ovalPath(cr, 22, cy, 0.4, 1, 18);
            fillVertical(cr, cy - 18, cy + 18, Rgb{0.45, 0.40, 0.85}, Rgb{0.90, 0.55, 0.25});
            strokeOutline(cr, 3);
            cairo_new_path(cr);
            break;
        }
        case PipeStyle::RodDown: {
            cairo_move_to(cr, w - 20, 10);
            cairo_curve_to(cr, w - 20, cy + 20, w - 60, cy + 20, 40, cy + 20);
            pipeStroke(cr, 16);
            pipeOpening(cr, 36, cy + 20, 12);
            break;
        }
        case PipeStyle::Zoomies:
        case PipeStyle::Lakes: {
            const bool lakes = style == PipeStyle::Lakes;
            // Both styles share this loop. Lakes has a single wide pipe; Zoomies has four short
            // ones, 30 pixels apart, whose curves dip below the middle and rise again towards the
            // open end.
            const int n = lakes ? 1 : 4;
            for (int i = 0; i < n; ++i) {
                double x = w - 24 - i * 30;
                if (lakes) {
                    cairo_move_to(cr, w - 24, 10);
                    cairo_curve_to(cr, w - 24, cy + 10, w - 40, cy + 16, 46, cy + 16);
                } else {
                    cairo_move_to(cr, x, 10);
                    cairo_curve_to(cr, x, cy + 30, x - 20, cy + 34, x - 56, cy - 4);
                }
                // Zoomies are stroked one at a time, so each pipe lies over the one before with
                // its own outline and they stay apart to the eye. The single Lakes pipe is left in
                // the path and stroked after the loop with a width of 26.
                if (!lakes) pipeStroke(cr, 13);
            }
            if (lakes) {
                pipeStroke(cr, 26);
                // The flame starts near the pipe's open end, points left and is 40 long, so its
                // tip is at x 2 and just fits on the canvas.
                drawFlameTip(cr, w, h, 42, cy + 16, 40, -1);
            } else
                for (int i = 0; i < n; ++i) {
                    // A second loop draws the openings after all pipes, so no later pipe can cover
                    // an earlier mouth. The position repeats the end of the curve above, x - 56
                    // and cy - 4, which gives 176, 146, 116 and 86 on a 256-pixel canvas.
                    double x = w - 24 - i * 30 - 56, y = cy - 4;
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_rotate(cr, 0.55);
                    cairo_scale(cr, 0.5, 1);
                    cairo_arc(cr, 0, 0, 8, 0, 2 * M_PI);
                    cairo_restore(cr);
                    setColor(cr, Rgb{0.08, 0.08, 0.09});
                    cairo_fill_preserve(cr);
                    strokeOutline(cr, 2.5);
                    cairo_new_path(cr);
                }
            break;
        }
    }
}

void registerEngines(Registry& r) {
    const Rgb orangeBlock{0.93, 0.38, 0.10}, rodBlock{0.16, 0.42, 0.82};
    struct E {
        const char* file;
        EngineLook look;
    };
    // One row per picture. The hotrod rows repeat the three stages with another block colour and
    // the flag set, so the finish is the only difference in the data.
    const E engines[] = {
        {"shop/eng1.png", {orangeBlock, 1, false}},   {"shop/eng2.png", {orangeBlock, 2, false}},
        {"shop/eng3.png", {orangeBlock, 3, false}},   {"shop/eng1hotrod.png", {rodBlock, 1, true}},
        {"shop/eng2hotrod.png", {rodBlock, 2, true}}, {"shop/eng3hotrod.png", {rodBlock, 3, true}},
    };
    for (const E& e : engines)
        add(r, e.file, 256, 224, [look = e.look](cairo_t* cr, int w, int h) { drawEngine(cr, w, h, look); });
    // Stage one is "exhaust3", stage two "exhaust1", stage three "exhaust2".
    struct X {
        const char* file;
        PipeStyle style;
    };
    // The rows go by stage, first the three for the standard car and then the three hotrod ones,
    // and the digits in the file names do not follow that order.
    const X pipes[] = {
        {"shop/exhaust3.png", PipeStyle::Muffler},       {"shop/exhaust1.png", PipeStyle::Headers},
        {"shop/exhaust2.png", PipeStyle::SidePipe},      {"shop/hotrodExhaust3.png", PipeStyle::RodDown},
        {"shop/hotrodExhaust1.png", PipeStyle::Zoomies}, {"shop/hotrodExhaust2.png", PipeStyle::Lakes},
    };
    for (const X& x : pipes)
        add(r, x.file, 256, 128, [style = x.style](cairo_t* cr, int w, int h) { drawExhaust(cr, w, h, style); });
}

// ---- the muscle car of the garage ------------------------------------------------------------

// Drawn in design units around the body's centre (x forward, y up). The garage scales the picture
// to the width of the car's whole-car sprite and centres it 0.04 of its width ahead of and 0.11 of
// its height above the body's centre; these bounds honour that, for a 133-unit whole-car sprite.
constexpr double kCarLeft = -61.2, kCarRight = 71.8, kCarBottom = -14.5, kCarTop = 22.7;

void drawMuscleCar(cairo_t* cr, int w, int h) {
    // The design is 133 units wide, so 1024 pixels give 7.70 pixels per unit. In the scale call
    // below k cancels out of the vertical factor and leaves h / 37.2, which is 7.69 for 286
    // pixels. The two are close enough for wheels to stay round; another canvas shape would
    // stretch the car.
    const double k = w / (kCarRight - kCarLeft);
    cairo_save(cr);
    cairo_scale(cr, k, k * (h / ((kCarTop - kCarBottom) * k)));
    // Moves the upper left bound (-61.2, 22.7) to the canvas origin, and the flip after it makes y
    // grow upwards. From here on lengths and line widths are in design units: line = 0.75 is about
    // 5.8 pixels. Growing angles now run counter-clockwise on the picture, and gradients go from a
    // larger y at the top to a smaller one.
    cairo_translate(cr, -kCarLeft, kCarTop);
    cairo_scale(cr, 1, -1);
    const double line = 0.75;
    const Rgb paint{0.70, 0.10, 0.06};
    // Body outline, rear bumper to front bumper, with the wheel arches cut out.
    auto body = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -60.5, -8);
        cairo_line_to(c, -60.8, 3);
        cairo_curve_to(c, -60.8, 6.5, -60, 8.2, -57, 8.4);  // ducktail
        cairo_line_to(c, -40, 7.4);
        cairo_curve_to(c, -33, 10, -24, 19.5, -14, 20.8);  // fastback
        cairo_curve_to(c, -6, 21.8, 2, 21.8, 7, 20.6);
        cairo_curve_to(c, 11, 19.5, 16, 13.5, 21, 9.6);  // windshield
        cairo_curve_to(c, 36, 8.2, 56, 7.2, 66, 5.8);    // long hood
        cairo_curve_to(c, 70, 5.2, 71.4, 3.5, 71.5, 1);
        cairo_line_to(c, 71.6, -6);
        cairo_curve_to(c, 71.6, -9, 70.5, -11, 68, -11.5);
        cairo_line_to(c, 66, -11.6);
        cairo_line_to(c, 28, -12.6);
        cairo_line_to(c, -14, -12.8);
        cairo_line_to(c, -55, -11.2);
        cairo_curve_to(c, -58.5, -11, -60.5, -10.5, -60.5, -8);
        cairo_close_path(c);
    };
    cairo_new_path(cr);
    body(cr);
    // Runs from just above the roofline's shoulder down to the sill. The paint colour returns on
    // both sides of the brighter stop at 0.52, which lies at y 3.3 and forms the highlight along
    // the shoulder.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 21, 0, -13);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.45, 0.22);
    cairo_pattern_add_color_stop_rgb(p, 0.38, paint.r, paint.g, paint.b);
    cairo_pattern_add_color_stop_rgb(p, 0.52, 0.90, 0.26, 0.12);  // shoulder highlight
    cairo_pattern_add_color_stop_rgb(p, 0.62, paint.r, paint.g, paint.b);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.03, 0.03);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    // The fill preserved the body's path and the clip takes it over. Everything up to the restore
    // is cut to the body, so creases, reflections and stripes may run past its edges, as the tail
    // stripes do at y -13.
    cairo_clip(cr);
    // Crease along the shoulder and the coke-bottle swell over the rear wheel.
    cairo_move_to(cr, -60, 3.2);
    cairo_curve_to(cr, -40, 4.6, -20, 2.6, 0, 2.4);
    cairo_curve_to(cr, 30, 2.2, 55, 2.8, 72, 2.2);
    // A pale line with a dark one 1.6 units below it reads as a fold in the sheet metal. Both
    // follow nearly the same curve and must be moved together.
    setColor(cr, Rgb{1, 0.75, 0.6}, 0.55);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_move_to(cr, -60, 1.6);
    cairo_curve_to(cr, -40, 3.0, -20, 1.0, 0, 0.8);
    cairo_curve_to(cr, 30, 0.6, 55, 1.2, 72, 0.6);
    setColor(cr, Rgb{0.25, 0.02, 0.02}, 0.5);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Sky reflection on the upper flanks.
    cairo_move_to(cr, -56, 6.4);
    cairo_curve_to(cr, -30, 6.6, 20, 6.8, 64, 4.6);
    cairo_line_to(cr, 64, 3.4);
    cairo_curve_to(cr, 20, 5.2, -30, 5.0, -56, 4.8);
    cairo_close_path(cr);
    setColor(cr, Rgb{1, 1, 1}, 0.28);
    cairo_fill(cr);
    // Tail stripe.
    cairo_move_to(cr, -52, 8);
    // Both bars of the stripe lean back by 3 units from top to bottom. They are 5 and 2 units wide
    // with 1.5 between them.
    cairo_line_to(cr, -47, 8);
    cairo_line_to(cr, -50, -13);
    cairo_line_to(cr, -55, -13);
    cairo_close_path(cr);
    cairo_move_to(cr, -45.5, 8);
    cairo_line_to(cr, -43.5, 8);
    cairo_line_to(cr, -46.5, -13);
    cairo_line_to(cr, -48.5, -13);
    cairo_close_path(cr);
    setColor(cr, Rgb{0.06, 0.05, 0.06}, 0.9);
    cairo_fill(cr);
    // Door and panel lines.
    cairo_move_to(cr, -12, 9.5);
    cairo_curve_to(cr, -12.5, 0, -12.5, -6, -11.5, -12.5);
    cairo_move_to(cr, 21, 9.2);
    cairo_curve_to(cr, 20, 0, 20.5, -6, 21.5, -12.5);
    cairo_move_to(cr, 24, 8.7);
    cairo_curve_to(cr, 45, 7.6, 60, 6.6, 68.5, 5.4);
    setColor(cr, Rgb{0.18, 0.02, 0.02}, 0.85);
    cairo_set_line_width(cr, 0.45);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    // The clip consumed the path, so the body is built again. The outline is drawn outside the
    // clip and after the details, which gives it full width and clean edges.
    body(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Wheel wells: the tires hang below them, so the wells are dark, not open.
    for (double ax : {-32.5, 48.5}) {
        cairo_save(cr);
        body(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        // The circle's centre at y -14 lies below the sill, so somewhat less than half of it falls
        // inside the body. The clip to the body removes the rest, and the visible arch rises to y
        // 1.2.
        cairo_arc(cr, ax, -14, 15.2, 0, 2 * M_PI);
        fillRadial(cr, ax, -16, 15.2, Rgb{0.02, 0.02, 0.03}, Rgb{0.16, 0.08, 0.08});
        cairo_new_path(cr);
        cairo_restore(cr);
        // With y pointing up, angles from 0 to pi cover the upper half. The 0.02 at both ends
        // stops the arc just short of horizontal. A pale line at 15.6 and a dark one at 15.2 give
        // the arch a raised lip.
        cairo_arc(cr, ax, -14, 15.6, 0.02, M_PI - 0.02);
        setColor(cr, Rgb{1.0, 0.55, 0.4}, 0.6);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, ax, -14, 15.2, 0.02, M_PI - 0.02);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    // Glass: one long fastback side window with a thin quarter pillar.
    auto glass = [](cairo_t* c) {
        cairo_move_to(c, -31, 10.2);
        cairo_curve_to(c, -26, 14, -20, 18.6, -13, 19.2);
        cairo_curve_to(c, -6, 19.9, 2, 19.8, 6, 19);
        cairo_curve_to(c, 10, 17.5, 14, 13, 17.5, 10);
        cairo_close_path(c);
    };
    cairo_new_path(cr);
    glass(cr);
    // The first height is the larger one because y points up here, so the light colour is at the
    // top of the glass.
    fillVertical(cr, 20, 10, Rgb{0.55, 0.75, 0.90}, Rgb{0.10, 0.16, 0.26});
    setColor(cr, Rgb{0.86, 0.88, 0.92});
    cairo_set_line_width(cr, 0.9);
    // Two strokes on one path: a pale trim of 0.9 and a thin dark line of 0.35 in its middle,
    // which leaves a bright edge on both sides.
    cairo_stroke_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 0.35);
    cairo_stroke(cr);
    cairo_save(cr);
    glass(cr);
    cairo_clip(cr);
    // The two streaks lean to the right and span the whole height of the glass, 10 to 20. The clip
    // cuts them at the window's curved upper edge, and the thin pillar that follows is trimmed in
    // the same way.
    cairo_move_to(cr, -18, 10);
    cairo_line_to(cr, -10, 20);
    cairo_line_to(cr, -6, 20);
    cairo_line_to(cr, -14, 10);
    cairo_close_path(cr);
    cairo_move_to(cr, -4, 10);
    cairo_line_to(cr, 2, 20);
    cairo_line_to(cr, 3.5, 20);
    cairo_line_to(cr, -2.5, 10);
    cairo_close_path(cr);
    setColor(cr, Rgb{1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, -14.5, 10);
    cairo_line_to(cr, -13.5, 19.5);
    setColor(cr, Rgb{0.1, 0.1, 0.12});
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Chrome bumpers, grille, lights, handle, mirror, hood scoop, fuel cap.
    auto chromeBar = [&](double x, double y, double bw, double bh) {
        // The radius is half the height, so the bars have round ends. The gradient goes from y +
        // bh, the upper edge in this flipped space, down to y.
        roundedRectPath(cr, x, y, bw, bh, bh / 2);
        fillVertical(cr, y + bh, y, Rgb{1, 1, 1}, Rgb{0.45, 0.48, 0.55});
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 0.45);
        cairo_stroke(cr);
    };
    chromeBar(-62.2, -9.5, 7, 3.2);
    chromeBar(66, -9.8, 6.6, 3.2);
    roundedRectPath(cr, 70.2, -5, 1.6, 8.5, 0.6);
    setColor(cr, Rgb{0.05, 0.05, 0.06});
    cairo_fill(cr);
    roundedRectPath(cr, -61.6, 0.5, 1.8, 4.5, 0.6);
    setColor(cr, Rgb{1.0, 0.15, 0.1});
    cairo_fill(cr);
    roundedRectPath(cr, 67.5, -3.5, 3, 1.4, 0.5);
    setColor(cr, Rgb{1.0, 0.7, 0.2});
    cairo_fill(cr);
    chromeBar(4, 4.6, 4.2, 1.1);
    cairo_move_to(cr, 16, 10.2);
    cairo_line_to(cr, 18.5, 12.6);
    cairo_line_to(cr, 20.5, 12.2);
    cairo_line_to(cr, 19.6, 10.2);
    cairo_close_path(cr);
    fillVertical(cr, 13, 10, Rgb{1, 1, 1}, Rgb{0.5, 0.52, 0.6});
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 0.35);
    cairo_stroke(cr);
    cairo_move_to(cr, 34, 8.3);
    // The scoop's lower edge is the straight closing line from (50, 7.7) to (34, 8.3), which
    // follows the slope of the hood. Its gradient ends in the body paint, so it seems to grow out
    // of the hood.
    cairo_curve_to(cr, 36, 10.8, 46, 10.6, 50, 7.7);
    cairo_close_path(cr);
    fillVertical(cr, 11, 7.5, Rgb{0.98, 0.45, 0.22}, paint);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_arc(cr, -40, 3.6, 1.3, 0, 2 * M_PI);
    fillVertical(cr, 5, 2.3, Rgb{1, 1, 1}, Rgb{0.5, 0.52, 0.6});
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 0.35);
    cairo_stroke(cr);
    // Side marker lights.
    roundedRectPath(cr, -58, -4, 2.6, 1.2, 0.4);
    setColor(cr, Rgb{1.0, 0.2, 0.1});
    cairo_fill(cr);
    roundedRectPath(cr, 63, -4.5, 2.6, 1.2, 0.4);
    setColor(cr, Rgb{1.0, 0.7, 0.2});
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- main menu: truck, logo, backdrop --------------------------------------------------------

void drawMonsterTire(cairo_t* cr, double cx, double cy, double R, double spin) {
    const double line = R * 0.03;
    // Chunky chevron lugs.
    const int lugs = 18;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    for (int i = 0; i < lugs; ++i) {
        cairo_save(cr);
        // Eighteen lugs stand 20 degrees apart, starting from spin. Each is built under its own
        // rotation and added to one path. They reach from 0.9 R to 1.04 R, and the rubber disc of
        // 0.93 R painted next covers their feet. The tire is thus slightly larger than R, which
        // callers must allow for.
        cairo_rotate(cr, spin + i * 2 * M_PI / lugs);
        cairo_move_to(cr, -R * 0.13, -R * 0.9);
        cairo_line_to(cr, -R * 0.16, -R * 1.02);
        cairo_line_to(cr, R * 0.05, -R * 1.04);
        cairo_line_to(cr, R * 0.14, -R * 0.9);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    setColor(cr, Rgb{0.14, 0.14, 0.15});
    cairo_fill_preserve(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, R * 0.93, 0, 2 * M_PI);
    // The gradient starts from a small circle up and to the left of the hub. It does not depend on
    // spin: only lugs, bolts and spokes turn, while the light stays where it is, so two tires with
    // different spin still match.
    cairo_pattern_t* rub = cairo_pattern_create_radial(-R * 0.3, -R * 0.35, R * 0.1, 0, 0, R);
    cairo_pattern_add_color_stop_rgb(rub, 0, 0.34, 0.34, 0.36);
    cairo_pattern_add_color_stop_rgb(rub, 0.7, 0.16, 0.16, 0.17);
    cairo_pattern_add_color_stop_rgb(rub, 1, 0.07, 0.07, 0.08);
    cairo_set_source(cr, rub);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(rub);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    // Sidewall tread shoulders.
    for (int i = 0; i < lugs; ++i) {
        // The half step places the grooves between the lugs. The outer end is turned on by 0.06
        // radians, so each groove slants instead of pointing straight at the hub.
        double a = spin + (i + 0.5) * 2 * M_PI / lugs;
        cairo_move_to(cr, R * 0.78 * std::cos(a), R * 0.78 * std::sin(a));
        cairo_line_to(cr, R * 0.92 * std::cos(a + 0.06), R * 0.92 * std::sin(a + 0.06));
    }
    setColor(cr, Rgb{0.02, 0.02, 0.03}, 0.8);
    cairo_set_line_width(cr, R * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, R * 0.66, 0, 2 * M_PI);
    setColor(cr, Rgb{0.4, 0.4, 0.42}, 0.5);
    cairo_set_line_width(cr, R * 0.025);
    cairo_stroke(cr);
    // Deep-dish chrome rim with a bead lock ring of bolts.
    cairo_arc(cr, 0, 0, R * 0.5, 0, 2 * M_PI);
    fillVertical(cr, -R * 0.5, R * 0.5, Rgb{1, 1, 1}, Rgb{0.42, 0.45, 0.52});
    strokeOutline(cr, line);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, R * 0.4, 0, 2 * M_PI);
    // The rim is light at the top and dark at the bottom, and the dish inside it the other way
    // round. The reversal makes the dish look hollow.
    fillVertical(cr, -R * 0.4, R * 0.4, Rgb{0.25, 0.27, 0.32}, Rgb{0.70, 0.73, 0.80});
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        double a = spin + i * M_PI / 6;
        // The bolts sit at 0.45 R, the middle of the ring between the dish at 0.4 R and the rim's
        // edge at 0.5 R, 30 degrees apart.
        cairo_arc(cr, R * 0.45 * std::cos(a), R * 0.45 * std::sin(a), R * 0.022, 0, 2 * M_PI);
        setColor(cr, palette::outline);
        cairo_fill(cr);
    }
    for (int i = 0; i < 6; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, spin + i * M_PI / 3);
        // The spokes widen from the hub outwards and begin at 0.1 R, just under the cap of 0.12 R
        // that is painted last and hides their inner ends.
        cairo_move_to(cr, R * 0.1, -R * 0.06);
        cairo_line_to(cr, R * 0.38, -R * 0.09);
        cairo_line_to(cr, R * 0.38, R * 0.09);
        cairo_line_to(cr, R * 0.1, R * 0.06);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    fillVertical(cr, -R * 0.4, R * 0.4, Rgb{1, 1, 1}, Rgb{0.55, 0.58, 0.66});
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, line * 0.6);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, R * 0.12, 0, 2 * M_PI);
    fillVertical(cr, -R * 0.12, R * 0.12, Rgb{1, 0.9, 0.5}, palette::goldDark);
    strokeOutline(cr, line * 0.7);
    cairo_new_path(cr);
    // From 1.08 pi to 1.42 pi is the upper left part of the circle, since pi points left and 1.5
    // pi up. The shine thus agrees with the light on the rubber.
    cairo_arc(cr, 0, 0, R * 0.84, M_PI * 1.08, M_PI * 1.42);
    setColor(cr, Rgb{1, 1, 1}, 0.22);
    cairo_set_line_width(cr, R * 0.05);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawMonsterTruck(cairo_t* cr, int w, int h) {
    // On 1024 x 768 the radius is 192, the axles are at x 245.8 and 788.5, and axleY is 562, so
    // the tires end 14 pixels above the canvas edge and the lugs about 6. Between the tires 159
    // pixels remain, in which the frame and links can be seen.
    const double R = h * 0.25;
    const double rearX = w * 0.24, frontX = w * 0.77, axleY = h - R - 14;
    const double line = 6;
    const Rgb paint{0.12, 0.45, 0.95};
    // Shadow on the ground.
    shapeShadow(
        cr, w, h,
        [=](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, w / 2.0, h - 16);
            cairo_scale(c, 1, 0.06);
            cairo_arc(c, 0, 0, w * 0.47, 0, 2 * M_PI);
            cairo_restore(c);
        },
        0, 0, 14, 0.55);
    // Chassis, axles, shocks and the four-link bars between the tires.
    auto bar = [&](double x0, double y0, double x1, double y1, double t, Rgb c) {
        // Draws a line twice, dark and then in its colour, with 7.2 extra pixels of width for the
        // dark pass, 3.6 on each side. The second pass needs the line again because the stroke
        // used it up. Round caps make the bar's ends look like joints.
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, t + line * 1.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setColor(cr, c);
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
    };
    const double frameY = axleY - R * 0.62;
    // From here to the body the parts are painted from back to front: axle, links, frame, shocks,
    // dark wheel wells, tires. The tires cover the ends of the axle and the lower ends of the
    // shocks, so these need no exact ends.
    bar(rearX, axleY, frontX, axleY, 16, Rgb{0.3, 0.3, 0.33});
    bar(rearX + 30, axleY - 4, w * 0.45, frameY + 10, 14, kSteel);
    bar(frontX - 30, axleY - 4, w * 0.56, frameY + 10, 14, kSteel);
    bar(w * 0.1, frameY, w * 0.92, frameY, 24, Rgb{0.2, 0.2, 0.22});
    for (double x : {rearX, frontX}) {
        for (double dx : {-70.0, 70.0}) {
            // Coil-over shocks, red springs.
            double x0 = x + dx * 0.5, y0 = axleY - 10, x1 = x + dx, y1 = frameY - 40;
            bar(x0, y0, x1, y1, 12, Rgb{0.9, 0.92, 0.95});
            for (int i = 1; i < 7; ++i) {
                // Six rings divide the shock into seven equal parts, and the ends stay free. Each
                // ring is a bar 8 along the shock and 26 across it, turned by the shock's own
                // angle, so the rings stay square to it on both the left and the right leaning
                // shocks.
                double t = i / 7.0, px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
                cairo_save(cr);
                cairo_translate(cr, px, py);
                cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0));
                roundedRectPath(cr, -4, -13, 8, 26, 4);
                cairo_restore(cr);
                setColor(cr, kRed);
                cairo_fill_preserve(cr);
                strokeOutline(cr, 2.5);
                cairo_new_path(cr);
            }
        }
    }
    const double bodyBottomW = frameY - 16;
    for (double x : {rearX, frontX}) {
        cairo_save(cr);
        // The rectangle limits the dark circle to the part above y bodyBottomW + 6, so no dark rim
        // shows below the body. The circle repeats centre and radius of the arch cut into the body
        // outline below and must be changed with it.
        cairo_rectangle(cr, x - R * 1.2, 0, R * 2.4, bodyBottomW + 6);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_arc(cr, x, bodyBottomW + R * 0.25, R * 0.98, 0, 2 * M_PI);
        fillVertical(cr, bodyBottomW - R, bodyBottomW, Rgb{0.02, 0.03, 0.06}, Rgb{0.12, 0.14, 0.2});
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    // The two tires get different spins, so the lugs and spokes do not look like copies of each
    // other.
    drawMonsterTire(cr, rearX, axleY, R, 0.1);
    drawMonsterTire(cr, frontX, axleY, R, 0.4);
    // Pickup body: bed, cab, hood.
    const double bodyBottom = frameY - 16, beltY = bodyBottom - h * 0.17, roofY = beltY - h * 0.17;
    auto body = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        // The outline starts at the tail and goes clockwise over bed, cab and hood. For this
        // canvas the sill is at y 427, the belt line at 296 and the roof at 166. The widths are
        // fractions of w, while the roundings are pixels.
        cairo_move_to(c, w * 0.05, bodyBottom - 14);
        cairo_line_to(c, w * 0.05, beltY + 8);
        cairo_curve_to(c, w * 0.05, beltY, w * 0.06, beltY - 4, w * 0.08, beltY - 4);
        cairo_line_to(c, w * 0.40, beltY - 4);
        cairo_line_to(c, w * 0.42, roofY + 16);
        cairo_curve_to(c, w * 0.42, roofY, w * 0.44, roofY, w * 0.46, roofY);
        cairo_line_to(c, w * 0.58, roofY);
        cairo_curve_to(c, w * 0.61, roofY, w * 0.63, roofY + 8, w * 0.65, roofY + 20);
        cairo_line_to(c, w * 0.68, beltY - 6);
        cairo_curve_to(c, w * 0.80, beltY - 2, w * 0.90, beltY, w * 0.95, beltY + 6);
        cairo_curve_to(c, w * 0.97, beltY + 10, w * 0.975, beltY + 20, w * 0.975, beltY + 30);
        cairo_line_to(c, w * 0.975, bodyBottom - 10);
        cairo_curve_to(c, w * 0.975, bodyBottom, w * 0.97, bodyBottom, w * 0.95, bodyBottom);
        cairo_line_to(c, frontX + R * 0.95, bodyBottom);
        // Cuts the arch. The negative direction leads from -0.25 over the top to the left side.
        // The arch has radius 188.2 and its centre is 48 below the sill; at 0.25 radians it is
        // 46.6 high and 182.3 wide, so it starts almost exactly at the point 0.95 R = 182.4 on the
        // sill. Changing the radius or the offset calls for a new angle.
        cairo_arc_negative(c, frontX, bodyBottom + R * 0.25, R * 0.98, -0.25, M_PI + 0.25);
        cairo_line_to(c, rearX + R * 0.95, bodyBottom);
        cairo_arc_negative(c, rearX, bodyBottom + R * 0.25, R * 0.98, -0.25, M_PI + 0.25);
        cairo_line_to(c, w * 0.07, bodyBottom);
        cairo_curve_to(c, w * 0.055, bodyBottom, w * 0.05, bodyBottom - 4, w * 0.05, bodyBottom - 14);
        cairo_close_path(c);
    };
    shapeShadow(cr, w, h, body, 0, 10, 14, 0.4);
    bevelFill(cr, body, roofY, bodyBottom, paint, line);
    // Flame decal along the side.
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    const double fy = beltY + (bodyBottom - beltY) * 0.55;
    cairo_move_to(cr, w * 0.97, fy - 40);
    cairo_curve_to(cr, w * 0.9, fy - 40, w * 0.86, fy - 46, w * 0.8, fy - 30);
    for (int i = 0; i < 5; ++i) {
        // Five tongues at a step of 0.11 w run from the front to the rear. Each is one curve out
        // to its tip and one back to the notch, and the next begins there. The tips alternate by
        // 12 pixels in height and rise by 4 per tongue in their control points, so they do not
        // look stamped.
        double x = w * (0.74 - i * 0.11);
        cairo_curve_to(cr, x + 20, fy - 60 - i * 4, x - 10, fy - 48, x - 40, fy - 52 + (i % 2) * 12);
        cairo_curve_to(cr, x - 10, fy - 28, x - 20, fy - 20, x - 20, fy - 10);
    }
    cairo_curve_to(cr, w * 0.12, fy + 10, w * 0.2, fy + 30, w * 0.3, fy + 30);
    cairo_line_to(cr, w * 0.97, fy + 34);
    cairo_close_path(cr);
    fillVertical(cr, fy - 60, fy + 34, Rgb{1.0, 0.92, 0.3}, Rgb{1.0, 0.35, 0.05});
    setColor(cr, palette::outline, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Reflection streak.
    cairo_rectangle(cr, 0, beltY + 4, w, 10);
    setColor(cr, Rgb{1, 1, 1}, 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
    // The decal and the streak were clipped to the body and covered the inner half of its outline,
    // so the outline is drawn again on top.
    body(cr);
    strokeOutline(cr, line);
    cairo_new_path(cr);
    // Windows.
    cairo_move_to(cr, w * 0.45, beltY - 12);
    cairo_line_to(cr, w * 0.45, roofY + 22);
    cairo_curve_to(cr, w * 0.45, roofY + 12, w * 0.46, roofY + 12, w * 0.48, roofY + 12);
    cairo_line_to(cr, w * 0.575, roofY + 12);
    cairo_curve_to(cr, w * 0.595, roofY + 12, w * 0.61, roofY + 18, w * 0.62, roofY + 28);
    cairo_line_to(cr, w * 0.64, beltY - 12);
    cairo_close_path(cr);
    fillVertical(cr, roofY, beltY, Rgb{0.65, 0.85, 0.98}, Rgb{0.10, 0.20, 0.35});
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    // The streak leans like the windscreen and keeps to the heights of the window, from roofY + 12
    // to beltY - 12, so no clip is needed.
    cairo_move_to(cr, w * 0.5, beltY - 12);
    cairo_line_to(cr, w * 0.56, roofY + 12);
    cairo_line_to(cr, w * 0.585, roofY + 12);
    cairo_line_to(cr, w * 0.525, beltY - 12);
    cairo_close_path(cr);
    setColor(cr, Rgb{1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.53, beltY - 12);
    cairo_line_to(cr, w * 0.53, roofY + 12);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // Roll bar over the bed and a light bar on the roof.
    cairo_move_to(cr, w * 0.12, beltY - 4);
    // The bar's feet are at beltY - 4, the bed's upper edge. The path is kept between the dark
    // stroke of 20 and the light one of 10, which leaves 5 pixels of outline at each side.
    cairo_line_to(cr, w * 0.15, roofY + 10);
    cairo_line_to(cr, w * 0.38, roofY + 10);
    cairo_line_to(cr, w * 0.40, beltY - 4);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 20);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, Rgb{0.9, 0.92, 0.96});
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    roundedRectPath(cr, w * 0.45, roofY - 22, w * 0.15, 20, 6);
    setColor(cr, Rgb{0.15, 0.15, 0.17});
    cairo_fill_preserve(cr);
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        // The lamps are at x 476, 512, 548 and 584, inside the light bar that spans 461 to 614.
        // Their bright spot is moved 2 pixels up and left.
        double x = w * 0.465 + i * w * 0.035;
        cairo_arc(cr, x, roofY - 12, 8, 0, 2 * M_PI);
        fillRadial(cr, x - 2, roofY - 14, 9, Rgb{1, 1, 0.9}, Rgb{1.0, 0.8, 0.3});
        strokeOutline(cr, 2.5);
        cairo_new_path(cr);
    }
    // Door line, handle, headlight, grille, bumpers, exhaust stack.
    cairo_move_to(cr, w * 0.43, beltY);
    cairo_line_to(cr, w * 0.44, bodyBottom - 8);
    cairo_move_to(cr, w * 0.655, beltY);
    cairo_line_to(cr, w * 0.65, bodyBottom - 8);
    setColor(cr, darker(paint, 0.6));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundedRectPath(cr, w * 0.6, beltY + 14, 40, 10, 5);
    fillVertical(cr, beltY + 14, beltY + 24, Rgb{1, 1, 1}, kSteel);
    strokeOutline(cr, 2.5);
    cairo_new_path(cr);
    roundedRectPath(cr, w * 0.955, beltY + 14, 22, 34, 8);
    fillRadial(cr, w * 0.965, beltY + 24, 26, Rgb{1, 1, 0.92}, Rgb{1.0, 0.85, 0.4});
    strokeOutline(cr, 3);
    cairo_new_path(cr);
    roundedRectPath(cr, w * 0.93, bodyBottom - 26, w * 0.065, 24, 8);
    chromeFill(cr, 0, bodyBottom - 26, 0, bodyBottom - 2, 4);
    roundedRectPath(cr, w * 0.025, bodyBottom - 26, w * 0.06, 24, 8);
    chromeFill(cr, 0, bodyBottom - 26, 0, bodyBottom - 2, 4);
    // The stack is placed at the seam between bed and cab. It starts 40 pixels above the roof and
    // its height, beltY - roofY + 30, makes it end 10 above the belt line.
    roundedRectPath(cr, w * 0.41, roofY - 40, 16, beltY - roofY + 30, 6);
    chromeFill(cr, w * 0.41, 0, w * 0.41 + 16, 0, 4);
}

// Chunky title lettering: extruded, outlined, gradient filled.
void drawLogoText(cairo_t* cr, const std::string& text, double cx, double baseline, double size, double maxWidth,
                  double extrude) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Text that is too wide is shrunk in one step, since its width grows in proportion to the
    // size: 800 pixels with a limit of 655.36 turn size 200 into 163.84. The extents must be
    // measured again, because the centring and the gradient below use them. Text that fits is left
    // alone and not enlarged.
    if (e.width > maxWidth) {
        size *= maxWidth / e.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    // Centres the ink and not the advance width. x_bearing is the distance from the origin to the
    // first ink: with width 100, bearing 4 and cx 200 the origin goes to 146 and the letters cover
    // 150 to 250.
    const double x = cx - e.width / 2 - e.x_bearing, y = baseline;
    auto glyphs = [&](double dx, double dy) {
        cairo_move_to(cr, x + dx, y + dy);
        cairo_text_path(cr, text.c_str());
    };
    // Extrusion towards the lower right.
    for (double d = extrude; d > 0; d -= 1.5) {
        // The copies go from the farthest to the nearest, moving half as far in x as in y. A depth
        // of 22 in steps of 1.5 gives 15 copies, from d = 22 down to 1. All outlines are drawn
        // before any fill, so no dark line of a nearer copy cuts through the side of the letters.
        glyphs(d * 0.5, d);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, size * 0.12);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    for (double d = extrude; d > 0; d -= 1.5) {
        glyphs(d * 0.5, d);
        // The mix factor is 0 for the farthest copy and close to 1 for the nearest, 0.95 at d = 1,
        // so the side grows lighter towards the front.
        setColor(cr, mix(Rgb{0.55, 0.12, 0.04}, Rgb{0.85, 0.30, 0.05}, 1 - d / extrude));
        cairo_fill(cr);
    }
    glyphs(0, 0);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, size * 0.12);
    // The gold fill follows and hides the inner half of this stroke, so the letters keep their
    // full weight and the visible outline is 0.06 of the size.
    cairo_stroke_preserve(cr);
    // y_bearing is negative for ink above the baseline, so the gradient starts at the top of the
    // letters and ends on the baseline.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + e.y_bearing, 0, y);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.98, 0.70);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 1.0, 0.80, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 1.0, 0.62, 0.05);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.38, 0.02);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Thin light edge on the upper strokes.
    cairo_save(cr);
    glyphs(0, 0);
    cairo_clip(cr);
    glyphs(0, size * 0.025);
    setColor(cr, Rgb{1, 1, 1}, 0.6);
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

void drawLogo(cairo_t* cr, int w, int h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // Tilts the whole logo by about 4 degrees around the canvas centre. The angle is negative,
    // which raises the right side. Everything below is laid out level, though the banner has a
    // slant of its own.
    cairo_rotate(cr, -0.07);
    cairo_translate(cr, -w / 2.0, -h / 2.0);
    const double textCx = w * 0.40, baseline = h * 0.68;
    // Speed banner behind the letters.
    auto banner = [=](cairo_t* c) {
        cairo_move_to(c, 60, h * 0.46);
        cairo_line_to(c, w - 170, h * 0.42);
        cairo_line_to(c, w - 150, h * 0.84);
        cairo_line_to(c, 30, h * 0.88);
        cairo_close_path(c);
    };
    shapeShadow(cr, w, h, banner, 0, 12, 16, 0.5);
    bevelFill(cr, banner, h * 0.42, h * 0.88, kRed, 8);
    cairo_save(cr);
    banner(cr);
    cairo_clip(cr);
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 2; ++k) {
            // Leaving out the fields with an odd sum gives the checker pattern in two rows. The
            // term i * 0.4 lifts each column a little: the banner's lower edge rises by 0.04 h
            // over 844 pixels, which is 0.44 per column of 22, so the pattern runs nearly parallel
            // to it. The clip trims what sticks out.
            if ((i + k) % 2) continue;
            cairo_rectangle(cr, 20 + i * 22, h * 0.88 - 38 + k * 14 - i * 0.4, 22, 14);
        }
    setColor(cr, Rgb{0.1, 0.05, 0.05}, 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
    // Motion streaks trailing the word.
    for (int i = 0; i < 3; ++i) {
        // The streaks start at 40, 76 and 112 and shorten by 50 each time, so their right ends are
        // at 240, 226 and 212. The coloured bar is 4 pixels smaller on all sides than the dark one
        // and leaves an even outline.
        double y = h * (0.20 + i * 0.09), x0 = 40 + i * 36, len = 200 - i * 50;
        roundedRectPath(cr, x0, y, len, 16, 8);
        setColor(cr, palette::outline);
        cairo_fill(cr);
        roundedRectPath(cr, x0 + 4, y + 4, len - 8, 8, 4);
        setColor(cr, Rgb{1.0, 0.85, 0.3});
        cairo_fill(cr);
    }
    // The limit of 0.64 w is 655.4 pixels around x 409.6, so the word ends at 737 at the latest.
    // The badge painted afterwards begins at 734 and may overlap its last letter only slightly.
    drawLogoText(cr, "RALLOX", textCx, baseline, 200, w * 0.64, 22);
    // The "2" on a round badge.
    const double bx = w - 158, by = h * 0.50, br = 132;
    auto badge = [=](cairo_t* c) { cairo_arc(c, bx, by, br, 0, 2 * M_PI); };
    shapeShadow(cr, w, h, badge, 0, 12, 16, 0.5);
    bevelFill(cr, badge, by - br, by + br, palette::go, 9);
    cairo_new_path(cr);
    cairo_arc(cr, bx, by, br * 0.84, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1}, 0.3);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    drawLogoText(cr, "2", bx - 6, by + 82, 240, 400, 16);
    cairo_restore(cr);
}

// ---- landscapes -------------------------------------------------------------------------------

// A ridge line across the picture: a sum of sines with seeded phases, filled down to 'bottom'.
void ridgePath(cairo_t* cr, double x0, double x1, double baseY, double amp, unsigned seed, double bottom,
               double detail = 1.0) {
    // The phases and frequencies are taken from d one after the other, so a ridge depends on the
    // seed and on the order of these draws. Swapping the two calls or changing the number of waves
    // would reshape the landscapes that use this function.
    Dice d(seed);
    double ph[4], fr[4], am[4];
    for (int i = 0; i < 4; ++i) {
        ph[i] = d.range(0, 2 * M_PI);
        // fr counts waves across the width: 0.8 to 1.4 for the first, then 2.5 to 3.1, 4.2 to 4.8
        // and 5.9 to 6.5, all times detail. The faster waves are lower, with amplitudes of amp
        // divided by 1, 2.3, 3.6 and 4.9, so they add roughness to one broad shape.
        fr[i] = (0.8 + i * 1.7 + d.range(0, 0.6)) * detail;
        am[i] = amp / (1 + i * 1.3);
    }
    cairo_move_to(cr, x0, bottom);
    // Steps of 4 pixels look smooth. The bound x1 + 4 makes sure that a point at or beyond x1 is
    // reached when the width is no multiple of 4. x1 must be greater than x0, as the next line
    // divides by their difference.
    for (double x = x0; x <= x1 + 4; x += 4) {
        double u = (x - x0) / (x1 - x0);
        double y = baseY;
        // The bracket lies between 0 and 1, so the ridge rises above baseY and does not dip below
        // it. The amplitudes add up to about 1.92 amp at most: 26 gives peaks of up to 50 pixels.
        // Choose baseY as the lowest point of the ridge, not as its middle.
        for (int i = 0; i < 4; ++i) y -= am[i] * (0.5 + 0.5 * std::sin(u * fr[i] * 2 * M_PI + ph[i]));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, x1, bottom);
    cairo_close_path(cr);
}

// A flat-topped butte with sloped talus; x is its centre.
void mesaPath(cairo_t* cr, double x, double baseY, double topW, double height, double talus) {
    // The base is topW + 2 talus wide. Each flank is a shallow slope at the foot that turns into a
    // steep wall near the top. The right shoulder is at 0.9 of the height and the left at 0.88, so
    // the two sides differ a little.
    cairo_move_to(cr, x - topW / 2 - talus, baseY);
    cairo_curve_to(cr, x - topW / 2 - talus * 0.4, baseY - height * 0.35, x - topW / 2 - 6, baseY - height * 0.6,
                   x - topW / 2, baseY - height * 0.88);
    cairo_line_to(cr, x - topW / 2 + 4, baseY - height);
    cairo_line_to(cr, x + topW / 2 - 4, baseY - height);
    cairo_line_to(cr, x + topW / 2, baseY - height * 0.9);
    cairo_curve_to(cr, x + topW / 2 + 6, baseY - height * 0.6, x + topW / 2 + talus * 0.4, baseY - height * 0.35,
                   x + topW / 2 + talus, baseY);
    cairo_close_path(cr);
}

void shadeMesa(cairo_t* cr, double x, double baseY, double topW, double height, double talus, Rgb rock) {
    cairo_new_path(cr);
    mesaPath(cr, x, baseY, topW, height, talus);
    fillVertical(cr, baseY - height, baseY, lighter(rock, 0.1), darker(rock, 0.25));
    // fillVertical kept the path, so it can serve as the clip. The rectangles and lines that
    // follow are wider than the rock and rely on being cut to it.
    cairo_save(cr);
    cairo_clip(cr);
    // Sunlit left faces, strata bands and a bright cap.
    cairo_rectangle(cr, x - topW / 2 - talus, baseY - height, topW * 0.35 + talus, height);
    setColor(cr, Rgb{1.0, 0.8, 0.55}, 0.18);
    cairo_fill(cr);
    for (int i = 1; i < 5; ++i) {
        // The bands start at 16, 32, 48 and 64 percent of the height from the top and are 3.5
        // percent thick, which leaves the sloping foot without any.
        double y = baseY - height + height * i * 0.16;
        cairo_rectangle(cr, x - topW, y, topW * 2, height * 0.035);
    }
    setColor(cr, darker(rock, 0.35), 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, x - topW, baseY - height, topW * 2, height * 0.06);
    setColor(cr, lighter(rock, 0.35), 0.8);
    cairo_fill(cr);
    for (int i = 0; i < 7; ++i) {
        double fx = x - topW / 2 + topW * (i + 0.5) / 7;
        cairo_move_to(cr, fx, baseY - height * 0.9);
        cairo_line_to(cr, fx + (i % 2 ? 4 : -3), baseY - height * 0.2);
    }
    setColor(cr, darker(rock, 0.4), 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Built again because the clip used the path up, and stroked after the restore so that the
    // line keeps its full width.
    mesaPath(cr, x, baseY, topW, height, talus);
    setColor(cr, palette::outline, 0.55);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void drawCactus(cairo_t* cr, double x, double baseY, double height, Rgb color) {
    const double t = height * 0.16;
    auto arm = [&](double side, double at, double len) {
        // side is -1 or 1 and at is the height as a fraction. An arm starts on the trunk's edge,
        // goes out by 1.2 t and then up by len. For a cactus of 90 the trunk is 14.4 thick; the
        // left arm leaves at 40.5 and is 27 long, the right one leaves at 54 and is 22.5 long.
        double ax = x + side * t * 0.5, ay = baseY - height * at;
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, ax + side * t * 1.2, ay);
        cairo_line_to(cr, ax + side * t * 1.2, ay - len);
    };
    cairo_move_to(cr, x, baseY);
    cairo_line_to(cr, x, baseY - height);
    arm(-1, 0.45, height * 0.3);
    arm(1, 0.6, height * 0.25);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, t + 5);
    // Trunk and arms form one path, so the wider dark stroke is complete before the green one. The
    // green then covers the dark edges at the forks, and the plant looks like one piece with an
    // outline of 2.5.
    cairo_stroke_preserve(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, t);
    cairo_stroke_preserve(cr);
    cairo_save(cr);
    cairo_translate(cr, -t * 0.2, 0);
    setColor(cr, lighter(color, 0.35), 0.7);
    cairo_set_line_width(cr, t * 0.25);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawDesertSky(cairo_t* cr, int w, int h, double horizon, double sunX, double sunY) {
    cairo_rectangle(cr, 0, 0, w, h);
    // The gradient ends at the horizon. Below it Cairo continues the last colour, so the rest of
    // the rectangle is a pale yellow that the landscape then covers.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, horizon);
    cairo_pattern_add_color_stop_rgb(p, 0, palette::skyTop.r, palette::skyTop.g, palette::skyTop.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.42, 0.70, 0.90);
    cairo_pattern_add_color_stop_rgb(p, 0.85, palette::skyHorizon.r, palette::skyHorizon.g, palette::skyHorizon.b);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.99, 0.88, 0.66);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Sun glow and soft rays.
    cairo_arc(cr, sunX, sunY, h * 0.8, 0, 2 * M_PI);
    // The disc and the gradient share the radius 0.8 h. Opacity reaches 0 exactly at the disc's
    // edge, so no border is visible.
    cairo_pattern_t* g = cairo_pattern_create_radial(sunX, sunY, 0, sunX, sunY, h * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.95, 0.75, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 0.15, 1.0, 0.86, 0.55, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.86, 0.55, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays stand 22.5 degrees apart, each 0.09 radians or about 5 degrees wide. The
        // 0.1 keeps them off the exact horizontal and vertical. They are 1.2 w long, but their
        // gradient fades out at 0.8 w, so the cut ends are not seen. The path starts at the sun
        // for each ray and is filled once.
        double a = i * M_PI / 8 + 0.1;
        cairo_move_to(cr, sunX, sunY);
        cairo_arc(cr, sunX, sunY, w * 1.2, a, a + 0.09);
        cairo_close_path(cr);
    }
    g = cairo_pattern_create_radial(sunX, sunY, 0, sunX, sunY, w * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.9, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.9, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, sunX, sunY, h * 0.06, 0, 2 * M_PI);
    setColor(cr, Rgb{1.0, 0.98, 0.88});
    cairo_fill(cr);
}

void drawCloud(cairo_t* cr, int w, int h, double x, double y, double s, double alpha) {
    auto puff = [=](cairo_t* c) {
        // The puffs and the flat base form one path that is filled once. With an alpha below 1,
        // separate fills would show darker patches where the parts overlap. s scales the whole
        // cloud, which is about 1.9 s wide.
        cairo_new_sub_path(c);
        cairo_arc(c, x, y, s * 0.5, 0, 2 * M_PI);
        cairo_new_sub_path(c);
        cairo_arc(c, x + s * 0.5, y - s * 0.2, s * 0.6, 0, 2 * M_PI);
        cairo_new_sub_path(c);
        cairo_arc(c, x + s * 1.1, y, s * 0.45, 0, 2 * M_PI);
        roundedRectPath(c, x - s * 0.3, y - s * 0.1, s * 1.7, s * 0.55, s * 0.27);
    };
    shapeGlow(cr, w, h, puff, s * 0.12, Rgb{1.0, 0.97, 0.92}, alpha * 0.6, s * 0.04);
    cairo_new_path(cr);
    puff(cr);
    fillVertical(cr, y - s * 0.8, y + s * 0.45, Rgb{1, 1, 1}, Rgb{0.93, 0.84, 0.80}, alpha);
    cairo_new_path(cr);
}

void drawMenuBackdrop(cairo_t* cr, int w, int h) {
    // Nearly all heights in this picture depend on the horizon, 475.2 for a height of 720. The sky
    // comes first and each later layer covers the lower part of the one before.
    const double horizon = h * 0.66;
    drawDesertSky(cr, w, h, horizon, w * 0.7, h * 0.5);
    drawCloud(cr, w, h, w * 0.12, h * 0.2, 140, 0.75);
    drawCloud(cr, w, h, w * 0.55, h * 0.12, 110, 0.6);
    drawCloud(cr, w, h, w * 0.82, h * 0.28, 90, 0.55);
    // Far ranges fading into the haze.
    const Rgb ranges[] = {mix(palette::mountainBlue, palette::haze, 0.55),
                          mix(palette::mountainPurple, palette::haze, 0.3), palette::mountainPurple};
    for (int i = 0; i < 3; ++i) {
        // The ranges go from far to near. Their base lines are 485, 503 and 521, the amplitudes
        // fall from 115.2 over 90 to 64.8, and detail grows from 1 to 1.8, so nearer ranges are
        // lower and more jagged. Different seeds keep them from repeating one another. The colours
        // hold less haze towards the front.
        ridgePath(cr, 0, w, horizon + 10 + i * 18, h * (0.16 - i * 0.035), 11 + i, h, 1.0 + i * 0.4);
        fillVertical(cr, horizon - h * 0.16, horizon + h * 0.1, lighter(ranges[i], 0.15), ranges[i]);
        cairo_new_path(cr);
    }
    // Haze band at the horizon.
    cairo_rectangle(cr, 0, horizon - h * 0.05, w, h * 0.12);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, horizon - h * 0.05, 0, horizon + h * 0.07);
    // The band is clear at both edges and densest at 60 percent of its height, which is about 16
    // pixels below the horizon, where the mountains meet the ground.
    cairo_pattern_add_color_stop_rgba(p, 0, 0.98, 0.88, 0.72, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0.98, 0.88, 0.72, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.98, 0.88, 0.72, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    shadeMesa(cr, w * 0.2, horizon + 40, 150, 120, 60, mix(palette::rust, palette::haze, 0.35));
    shadeMesa(cr, w * 0.86, horizon + 36, 90, 95, 40, mix(palette::rust, palette::haze, 0.4));
    // Sand floor with dunes.
    ridgePath(cr, 0, w, horizon + 50, 26, 21, h, 0.7);
    // The sand covers the feet of the ranges and mesas, whose base lines lie at horizon + 36 and +
    // 40. A second, darker dune line at 0.86 h follows, with a lower detail and so with longer
    // waves.
    fillVertical(cr, horizon + 24, h, palette::crust, palette::sand);
    cairo_new_path(cr);
    ridgePath(cr, 0, w, h * 0.86, 40, 23, h, 0.5);
    fillVertical(cr, h * 0.8, h, palette::sand, palette::ochre);
    cairo_new_path(cr);
}

void drawFrontRocks(cairo_t* cr, int w, int h) {
    const Rgb rock = palette::rust;
    // Big rock walls at both edges, a low ridge between, sand in front.
    auto leftWall = [=](cairo_t* c) {
        cairo_move_to(c, 0, h);
        cairo_line_to(c, 0, h * 0.12);
        cairo_line_to(c, w * 0.05, h * 0.08);
        cairo_line_to(c, w * 0.16, h * 0.1);
        cairo_line_to(c, w * 0.18, h * 0.2);
        cairo_curve_to(c, w * 0.2, h * 0.4, w * 0.26, h * 0.5, w * 0.3, h * 0.62);
        cairo_curve_to(c, w * 0.34, h * 0.7, w * 0.4, h * 0.74, w * 0.46, h * 0.78);
        cairo_line_to(c, w * 0.46, h);
        cairo_close_path(c);
    };
    auto rightWall = [=](cairo_t* c) {
        cairo_move_to(c, w, h);
        cairo_line_to(c, w, h * 0.3);
        cairo_line_to(c, w * 0.93, h * 0.26);
        cairo_line_to(c, w * 0.86, h * 0.3);
        cairo_line_to(c, w * 0.845, h * 0.4);
        cairo_curve_to(c, w * 0.82, h * 0.56, w * 0.76, h * 0.66, w * 0.7, h * 0.74);
        cairo_curve_to(c, w * 0.64, h * 0.8, w * 0.58, h * 0.82, w * 0.52, h * 0.84);
        cairo_line_to(c, w * 0.52, h);
        cairo_close_path(c);
    };
    // Both walls get the same treatment, so the lambdas, which have different types, are wrapped
    // in PathFn to fit into one list. The left wall is finished before the right one starts.
    for (auto wall : {PathFn(leftWall), PathFn(rightWall)}) {
        shapeShadow(cr, w, h, wall, 0, -6, 18, 0.3);
        cairo_new_path(cr);
        wall(cr);
        fillVertical(cr, 0, h, lighter(rock, 0.15), darker(rock, 0.35));
        cairo_save(cr);
        cairo_clip(cr);
        for (int i = 0; i < 9; ++i) {
            // Nine layers start at 0.16 h and follow at 0.09 h, each with a wavy upper edge and a
            // straight lower one. The phase i shifts the wave from layer to layer. They run across
            // the whole picture and the wall's clip cuts them.
            double y = h * (0.16 + i * 0.09);
            cairo_move_to(cr, 0, y);
            for (double x = 0; x <= w; x += 40) cairo_line_to(cr, x, y + std::sin(x * 0.013 + i) * 6);
            cairo_line_to(cr, w, y + h * 0.03);
            cairo_line_to(cr, 0, y + h * 0.03);
            cairo_close_path(cr);
            setColor(cr, darker(rock, 0.3), 0.3);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        // Sunlit rims along the top edges.
        cairo_save(cr);
        wall(cr);
        cairo_clip(cr);
        cairo_translate(cr, 0, 8);
        wall(cr);
        cairo_restore(cr);
        setColor(cr, palette::crust, 0.7);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
        wall(cr);
        setColor(cr, palette::outline, 0.8);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // The front sand is painted after the walls and covers their feet, so the walls' lower edges
    // and the gap between them do not have to be shaped.
    ridgePath(cr, 0, w, h * 0.9, 22, 31, h, 0.6);
    fillVertical(cr, h * 0.8, h, palette::sand, palette::ochre);
    setColor(cr, palette::outline, 0.5);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawCactus(cr, w * 0.36, h * 0.9, 90, Rgb{0.30, 0.62, 0.30});
    drawCactus(cr, w * 0.9, h * 0.92, 60, Rgb{0.30, 0.62, 0.30});
    // A fixed seed puts the stones in the same places on each run. The three values are drawn in
    // the order x, y, radius, and changing that order would move all of them.
    Dice d(5);
    for (int i = 0; i < 14; ++i) {
        double x = d.range(0, w), y = h * 0.93 + d.range(0, h * 0.06), rr = d.range(5, 14);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.5, 1);
        // From pi to 2 pi is the upper half of a circle with y pointing down; closing it
        // afterwards draws the flat underside. The scale of 1.5 makes the stone wider than high,
        // and it is taken back before the stroke so that the line is even all round.
        cairo_arc(cr, 0, 0, rr, M_PI, 2 * M_PI);
        cairo_restore(cr);
        cairo_close_path(cr);
        fillVertical(cr, y - rr, y, lighter(palette::rockDark, 0.3), palette::rockDark);
        setColor(cr, palette::outline, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// ---- the garage -------------------------------------------------------------------------------

void drawGarage(cairo_t* cr, int w, int h) {
    const double floorY = h * 0.66;
    // Brick wall.
    cairo_rectangle(cr, 0, 0, w, floorY);
    fillVertical(cr, 0, floorY, Rgb{0.42, 0.22, 0.16}, Rgb{0.62, 0.34, 0.22});
    cairo_new_path(cr);
    Dice d(77);
    const double bh = 22, bw = 64;
    for (int row = 0; row * bh < floorY; ++row)
        for (int col = -1; col * bw < w; ++col) {
            // Odd rows are shifted by half a brick, 32 pixels. The columns start at -1, so the
            // shift leaves no hole at the left edge. Each brick is 2 pixels smaller on all sides
            // than its cell, and the wall behind shows as mortar.
            double x = col * bw + (row % 2) * bw / 2, y = row * bh;
            roundedRectPath(cr, x + 2, y + 2, bw - 4, bh - 4, 3);
            // One random value changes all three channels, weighted 1, 0.6 and 0.4 like the brick
            // colour itself, so bricks become lighter or darker without changing hue much. Red
            // stays between 0.62 and 0.78.
            double t = d.range(-0.08, 0.08);
            setColor(cr, Rgb{0.70 + t, 0.38 + t * 0.6, 0.26 + t * 0.4}, 0.55);
            cairo_fill(cr);
        }
    // Roll-up door with slats and a window row.
    const double dx = w * 0.34, dw = w * 0.32, dy = h * 0.08;
    roundedRectPath(cr, dx - 14, dy - 14, dw + 28, floorY - dy + 14, 8);
    fillVertical(cr, dy, floorY, Rgb{0.30, 0.32, 0.36}, Rgb{0.18, 0.19, 0.22});
    strokeOutline(cr, 5);
    cairo_new_path(cr);
    for (int i = 0; i < 9; ++i) {
        // Nine slats share 324.8 pixels, so each takes 36.1, of which 3 are left open as a dark
        // gap. Each has its own gradient, which makes the slats look curved.
        double y = dy + i * (floorY - dy) / 9;
        cairo_rectangle(cr, dx, y, dw, (floorY - dy) / 9 - 3);
        fillVertical(cr, y, y + (floorY - dy) / 9, Rgb{0.80, 0.82, 0.86}, Rgb{0.58, 0.61, 0.67});
        cairo_new_path(cr);
    }
    for (int i = 0; i < 6; ++i) {
        // Six panes sit in the second slat. The door's width less 18 at each end is 476, so a pane
        // has 79.3 pixels, with 4 of them kept free at either side.
        double x = dx + 18 + i * (dw - 36) / 6;
        roundedRectPath(cr, x + 4, dy + (floorY - dy) / 9 + 6, (dw - 36) / 6 - 8, (floorY - dy) / 9 - 14, 4);
        fillVertical(cr, dy, dy + 60, Rgb{0.95, 0.95, 0.75}, Rgb{0.65, 0.80, 0.95});
        setColor(cr, palette::outline, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Pegboard with tools on the right.
    const double px = w * 0.72, py = h * 0.12, pw = w * 0.22, ph = h * 0.32;
    roundedRectPath(cr, px, py, pw, ph, 8);
    fillVertical(cr, py, py + ph, Rgb{0.78, 0.62, 0.42}, Rgb{0.62, 0.46, 0.30});
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    for (double y = py + 12; y < py + ph - 6; y += 16)
        for (double x = px + 12; x < px + pw - 6; x += 16) {
            cairo_arc(cr, x, y, 2, 0, 2 * M_PI);
            setColor(cr, Rgb{0.35, 0.25, 0.15}, 0.6);
            cairo_fill(cr);
        }
    for (int i = 0; i < 4; ++i) {
        // The outline call at the end of each pass keeps its path, so the next wrench has to start
        // with an empty one. The wrenches shrink from 110 to 68 in steps of 14 at a pitch of 44.
        cairo_new_path(cr);
        wrenchPath(cr, px + 40 + i * 44, py + ph * 0.45, 110 - i * 14, M_PI / 2);
        fillVertical(cr, py, py + ph, Rgb{0.95, 0.96, 1.0}, Rgb{0.55, 0.58, 0.66});
        strokeOutline(cr, 3);
    }
    cairo_new_path(cr);
    for (int i = 0; i < 2; ++i) {
        double x = px + pw - 60 + i * 34;
        roundedRectPath(cr, x - 6, py + 20, 12, 50, 4);
        setColor(cr, i == 0 ? kRed : palette::orange);
        cairo_fill_preserve(cr);
        strokeOutline(cr, 3);
        cairo_new_path(cr);
        roundedRectPath(cr, x - 3, py + 70, 6, 56, 2);
        fillVertical(cr, py + 70, py + 126, Rgb{1, 1, 1}, kSteel);
        strokeOutline(cr, 2.5);
        cairo_new_path(cr);
    }
    // Tire stack on the left, a workbench beside it.
    for (int i = 0; i < 4; ++i) {
        // The stack is painted from the floor upwards, so each tire covers the upper part of the
        // one below. The centres are 40 pixels apart, less than the height of a tire's oval.
        double cy = floorY - 24 - i * 40;
        ovalPath(cr, w * 0.12, cy, 1, 0.38, 90);
        fillVertical(cr, cy - 34, cy + 34, Rgb{0.28, 0.28, 0.30}, Rgb{0.08, 0.08, 0.09});
        strokeOutline(cr, 4);
        cairo_new_path(cr);
        ovalPath(cr, w * 0.12, cy - 6, 1, 0.3, 44);
        setColor(cr, Rgb{0.05, 0.05, 0.06});
        cairo_fill(cr);
    }
    roundedRectPath(cr, w * 0.2, floorY - 110, w * 0.11, 18, 4);
    fillVertical(cr, floorY - 110, floorY - 92, Rgb{0.75, 0.5, 0.3}, Rgb{0.5, 0.3, 0.16});
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    for (double lx : {w * 0.21, w * 0.3}) {
        cairo_rectangle(cr, lx, floorY - 92, 10, 92);
        setColor(cr, Rgb{0.25, 0.25, 0.28});
        cairo_fill_preserve(cr);
        strokeOutline(cr, 3);
        cairo_new_path(cr);
    }
    // The toolbox is 40 high and starts at floorY - 150, so it stands exactly on the bench top at
    // floorY - 110. The legs end exactly at the floor in the same way.
    roundedRectPath(cr, w * 0.225, floorY - 150, 70, 40, 6);
    fillVertical(cr, floorY - 150, floorY - 110, lighter(kRed, 0.1), darker(kRed, 0.3));
    strokeOutline(cr, 3);
    cairo_new_path(cr);
    // Hazard stripe along the wall's foot.
    cairo_rectangle(cr, 0, floorY - 16, w, 16);
    setColor(cr, palette::gold);
    cairo_fill(cr);
    for (double x = -20; x < w; x += 40) {
        // Each mark is 20 wide at a pitch of 40 and leans 16 to the right over a height of 16,
        // which is 45 degrees. Starting at -20 lets the first one reach into the picture at the
        // top left.
        cairo_move_to(cr, x, floorY);
        cairo_line_to(cr, x + 20, floorY);
        cairo_line_to(cr, x + 36, floorY - 16);
        cairo_line_to(cr, x + 16, floorY - 16);
        cairo_close_path(cr);
    }
    setColor(cr, Rgb{0.08, 0.08, 0.09});
    cairo_fill(cr);
    // Concrete floor with a soft reflection.
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    fillVertical(cr, floorY, h, Rgb{0.52, 0.53, 0.56}, Rgb{0.30, 0.31, 0.34});
    cairo_new_path(cr);
    for (int i = -8; i <= 8; ++i) {
        // The joints are 100 apart at the wall and 260 at the front edge. Extended upwards they
        // meet at one point in the middle, about 119 pixels above the floor line, which gives the
        // floor its depth. The cross lines below widen in the same spirit, with gaps of 40, 60 and
        // 80.
        cairo_move_to(cr, w / 2.0 + i * 100, floorY);
        cairo_line_to(cr, w / 2.0 + i * 260, h);
    }
    for (double y : {floorY + 40, floorY + 100, floorY + 180}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    setColor(cr, Rgb{0, 0, 0}, 0.12);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (auto [ox, oy, orr] : {std::tuple<double, double, double>{w * 0.25, h * 0.86, 60}, {w * 0.7, h * 0.92, 45}}) {
        ovalPath(cr, ox, oy, 1, 0.25, orr);
        setColor(cr, Rgb{0.1, 0.1, 0.12}, 0.25);
        cairo_fill(cr);
    }
    // Hanging lamps and their light.
    for (double lx : {w * 0.18, w * 0.5, w * 0.82}) {
        // The light widens from 120 pixels at the lamp to 520 at the bottom. The lamps are 512
        // apart, so neighbouring cones meet only near the floor, where their opacity has dropped
        // almost to 0. Each cone is painted before its lamp, and the shade covers its upper end.
        cairo_move_to(cr, lx - 260, h);
        cairo_line_to(cr, lx - 60, 40);
        cairo_line_to(cr, lx + 60, 40);
        cairo_line_to(cr, lx + 260, h);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 40, 0, h);
        cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.95, 0.75, 0.28);
        cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.95, 0.75, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_move_to(cr, lx, 0);
        cairo_line_to(cr, lx, 20);
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_move_to(cr, lx - 50, 46);
        cairo_curve_to(cr, lx - 40, 18, lx + 40, 18, lx + 50, 46);
        cairo_close_path(cr);
        fillVertical(cr, 18, 46, Rgb{0.25, 0.55, 0.35}, Rgb{0.12, 0.32, 0.2});
        strokeOutline(cr, 4);
        cairo_new_path(cr);
        ovalPath(cr, lx, 46, 1, 0.3, 34);
        setColor(cr, Rgb{1, 1, 0.85});
        cairo_fill(cr);
    }
    // Darker corners pull the eye to the middle.
    cairo_rectangle(cr, 0, 0, w, h);
    // Nothing is darkened within 0.3 h = 168 pixels of the centre; beyond that the black grows to
    // 0.55 at 992. The farthest corner is about 868 away and gets roughly 0.47. It is painted last
    // and so also dims lamps and floor.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h * 0.6, h * 0.3, w / 2.0, h * 0.6, w * 0.62);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

// ---- postcards of the four locations --------------------------------------------------------

void postcardFrame(cairo_t* cr, int w, int h,
                   const std::function<void(cairo_t*, double, double, double, double)>& scene) {
    // The card is 988 x 596 at (18, 18), and the 8 pixels taken off the height are extra room for
    // the shadow. The picture window lies 20 pixels inside it and measures 948 x 556.
    const double m = 18, x = m, y = m, pw = w - 2 * m, ph = h - 2 * m - 8;
    auto card = [=](cairo_t* c) { roundedRectPath(c, x, y, pw, ph, 28); };
    shapeShadow(cr, w, h, card, 0, 8, 12, 0.5);
    cairo_new_path(cr);
    card(cr);
    setColor(cr, Rgb{1.0, 0.98, 0.93});
    cairo_fill_preserve(cr);
    strokeOutline(cr, 6);
    cairo_new_path(cr);
    const double in = 20;
    auto window = [=](cairo_t* c) { roundedRectPath(c, x + in, y + in, pw - 2 * in, ph - 2 * in, 16); };
    cairo_save(cr);
    window(cr);
    cairo_clip(cr);
    // The scene gets the window's position and size and may draw beyond them, since the clip is
    // set. It must undo its own saves, or the restore below would not lift the clip. The window's
    // frame follows after the restore, at full width and over the scene's edge.
    scene(cr, x + in, y + in, pw - 2 * in, ph - 2 * in);
    cairo_restore(cr);
    window(cr);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void drawPalm(cairo_t* cr, double x, double baseY, double height, double lean) {
    const double topX = x + lean, topY = baseY - height;
    cairo_move_to(cr, x, baseY);
    // The trunk bends little near the ground and most of its lean comes in the upper half. lean is
    // the sideways offset of the crown in pixels, negative for left. The outline adds 2.5 pixels
    // at each side.
    cairo_curve_to(cr, x + lean * 0.1, baseY - height * 0.5, topX - lean * 0.2, topY + height * 0.2, topX, topY);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, height * 0.07 + 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, Rgb{0.62, 0.42, 0.24});
    cairo_set_line_width(cr, height * 0.07);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // Seven leaves fan out over the upper half circle in steps of 30 degrees, from nearly left
        // to nearly right. The 0.1 turns the fan slightly, so it is not symmetric.
        double a = -M_PI + i * M_PI / 6 + 0.1;
        double len = height * 0.45;
        // The rise is flattened to 0.6 and then 0.35 len is added downwards. The leaf closest to
        // upright ends about 0.25 len above the crown, while the outer left one ends 0.29 len
        // below it, so the outer leaves hang.
        double ex = topX + std::cos(a) * len, ey = topY + std::sin(a) * len * 0.6 + len * 0.35;
        double mx = topX + std::cos(a) * len * 0.5, my = topY + std::sin(a) * len * 0.5 - len * 0.1;
        cairo_move_to(cr, topX, topY);
        cairo_curve_to(cr, mx, my - len * 0.12, ex, ey - len * 0.2, ex, ey);
        cairo_curve_to(cr, ex - std::cos(a) * 10, ey - 4, mx, my + len * 0.12, topX, topY + 4);
        cairo_close_path(cr);
        fillVertical(cr, topY - len * 0.4, topY + len * 0.6, Rgb{0.35, 0.75, 0.25}, Rgb{0.12, 0.45, 0.15});
        strokeOutline(cr, 3);
        cairo_new_path(cr);
    }
}

void drawRoundTree(cairo_t* cr, double x, double baseY, double size, Rgb leaves) {
    cairo_rectangle(cr, x - size * 0.08, baseY - size * 0.6, size * 0.16, size * 0.6);
    setColor(cr, Rgb{0.40, 0.25, 0.15});
    cairo_fill_preserve(cr);
    strokeOutline(cr, 3);
    cairo_new_path(cr);
    cairo_new_sub_path(cr);
    // The new subpaths keep the circles from being linked by lines. They are filled as one crown,
    // but each circle is then outlined in full, so the lines inside the crown show it as three
    // clumps.
    cairo_arc(cr, x, baseY - size * 0.95, size * 0.48, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x - size * 0.3, baseY - size * 0.72, size * 0.32, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + size * 0.3, baseY - size * 0.72, size * 0.32, 0, 2 * M_PI);
    fillVertical(cr, baseY - size * 1.45, baseY - size * 0.4, lighter(leaves, 0.25), darker(leaves, 0.25));
    strokeOutline(cr, 3);
    cairo_new_path(cr);
}

// Starts a scene picture at (x, y): a w x h sky fading from top to bottom down to skyBottom. The
// scene ends with cairo_restore.
void beginScene(cairo_t* cr, double x, double y, double w, double h, double skyBottom, Rgb top, Rgb bottom) {
    // The save is left open on purpose: the scene goes on in these shifted coordinates, with (0,
    // 0) at its upper left corner, and closes it with its own final restore. Below skyBottom the
    // last sky colour continues down to h.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, skyBottom, top, bottom);
    cairo_new_path(cr);
}

void sceneArizona(cairo_t* cr, double x, double y, double w, double h) {
    beginScene(cr, x, y, w, h, h * 0.65, Rgb{0.95, 0.45, 0.25}, Rgb{1.0, 0.85, 0.5});
    // The sun is painted before the ridge. Its centre at 0.55 h and radius of 0.18 h take it down
    // to 0.73 h, past the ridge's base line at 0.66 h, so it looks as if it were setting behind
    // the hills.
    cairo_arc(cr, w * 0.62, h * 0.55, h * 0.18, 0, 2 * M_PI);
    setColor(cr, Rgb{1.0, 0.95, 0.7});
    cairo_fill(cr);
    ridgePath(cr, 0, w, h * 0.66, h * 0.1, 41, h);
    setColor(cr, Rgb{0.62, 0.36, 0.50});
    cairo_fill(cr);
    shadeMesa(cr, w * 0.25, h * 0.72, w * 0.2, h * 0.3, w * 0.07, palette::rust);
    shadeMesa(cr, w * 0.8, h * 0.74, w * 0.12, h * 0.22, w * 0.05, darker(palette::rust, 0.1));
    ridgePath(cr, 0, w, h * 0.8, h * 0.04, 43, h);
    fillVertical(cr, h * 0.75, h, palette::sand, palette::ochre);
    cairo_new_path(cr);
    drawCactus(cr, w * 0.1, h * 0.95, h * 0.3, Rgb{0.28, 0.58, 0.28});
    drawCactus(cr, w * 0.58, h * 0.9, h * 0.18, Rgb{0.28, 0.58, 0.28});
    cairo_restore(cr);
}

void sceneCalifornia(cairo_t* cr, double x, double y, double w, double h) {
    beginScene(cr, x, y, w, h, h * 0.55, Rgb{0.35, 0.55, 0.92}, Rgb{1.0, 0.75, 0.5});
    // The sun's centre lies exactly on the water line at 0.52 h. The sea is painted over it, and
    // the upper half remains.
    cairo_arc(cr, w * 0.3, h * 0.52, h * 0.14, 0, 2 * M_PI);
    setColor(cr, Rgb{1.0, 0.9, 0.6});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h * 0.52, w, h * 0.48);
    fillVertical(cr, h * 0.52, h, Rgb{0.15, 0.45, 0.75}, Rgb{0.05, 0.25, 0.5});
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        double wy = h * (0.58 + i * 0.07);
        cairo_move_to(cr, w * 0.05 + i * 30, wy);
        cairo_line_to(cr, w * 0.25 + i * 30, wy);
    }
    setColor(cr, Rgb{1, 1, 1}, 0.4);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Golden cliffs with a coast road.
    cairo_move_to(cr, w * 0.45, h);
    cairo_curve_to(cr, w * 0.5, h * 0.7, w * 0.55, h * 0.5, w * 0.7, h * 0.42);
    cairo_curve_to(cr, w * 0.8, h * 0.36, w * 0.9, h * 0.38, w, h * 0.34);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillVertical(cr, h * 0.35, h, Rgb{0.95, 0.75, 0.35}, Rgb{0.65, 0.42, 0.2});
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.55, h);
    cairo_curve_to(cr, w * 0.6, h * 0.75, w * 0.7, h * 0.6, w, h * 0.52);
    setColor(cr, Rgb{0.25, 0.25, 0.28});
    cairo_set_line_width(cr, 26);
    cairo_stroke_preserve(cr);
    setColor(cr, Rgb{1, 0.9, 0.3});
    cairo_set_line_width(cr, 3);
    double dash[] = {14, 12};
    // The dash pattern is part of the context's state and would also apply to the strokes of the
    // palms below, so it is switched off right after the centre line. The road itself is stroked
    // solid first, 26 wide.
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    drawPalm(cr, w * 0.78, h * 0.75, h * 0.55, -30);
    drawPalm(cr, w * 0.9, h * 0.8, h * 0.45, 20);
    cairo_restore(cr);
}

void sceneMiami(cairo_t* cr, double x, double y, double w, double h) {
    beginScene(cr, x, y, w, h, h * 0.5, Rgb{0.25, 0.70, 0.95}, Rgb{0.80, 0.95, 1.0});
    // Pastel towers on the skyline.
    const Rgb pastel[] = {
        {1.0, 0.70, 0.78}, {0.55, 0.90, 0.85}, {1.0, 0.92, 0.65}, {0.80, 0.75, 1.0}, {1.0, 0.80, 0.6}};
    for (int i = 0; i < 9; ++i) {
        // The expression (i * 7) % 4 runs through 0, 3, 2, 1 and gives heights of 0.16, 0.46, 0.36
        // and 0.26 h in a mixed order. Colours repeat after five towers and heights after four, so
        // no two of the nine match in both. The pitch of 0.075 w leaves 0.01 w between towers.
        double bx = w * 0.3 + i * w * 0.075, bh = h * (0.16 + 0.1 * ((i * 7) % 4));
        roundedRectPath(cr, bx, h * 0.5 - bh, w * 0.065, bh + 4, 6);
        setColor(cr, pastel[i % 5]);
        cairo_fill_preserve(cr);
        strokeOutline(cr, 3);
        cairo_new_path(cr);
        for (double wy = h * 0.5 - bh + 10; wy < h * 0.5 - 8; wy += 14) {
            cairo_rectangle(cr, bx + 8, wy, w * 0.065 - 16, 6);
            setColor(cr, Rgb{0.3, 0.55, 0.75}, 0.6);
            cairo_fill(cr);
        }
    }
    // The water starts at 0.5 h and covers the 4 extra pixels by which the towers were drawn too
    // long, along with the outlines at their feet.
    cairo_rectangle(cr, 0, h * 0.5, w, h * 0.2);
    fillVertical(cr, h * 0.5, h * 0.7, Rgb{0.20, 0.85, 0.85}, Rgb{0.10, 0.60, 0.75});
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.72);
    cairo_curve_to(cr, w * 0.3, h * 0.66, w * 0.6, h * 0.74, w, h * 0.68);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fillVertical(cr, h * 0.66, h, Rgb{1.0, 0.92, 0.72}, Rgb{0.92, 0.78, 0.52});
    strokeOutline(cr, 3);
    cairo_new_path(cr);
    // The upper edge of the beach is traced once more as an open curve, so the white surf runs
    // along the water only and not around the whole sand.
    cairo_move_to(cr, 0, h * 0.72);
    cairo_curve_to(cr, w * 0.3, h * 0.66, w * 0.6, h * 0.74, w, h * 0.68);
    setColor(cr, Rgb{1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    drawPalm(cr, w * 0.12, h * 0.92, h * 0.7, 40);
    drawPalm(cr, w * 0.22, h * 0.95, h * 0.5, -25);
    // Beach umbrella.
    cairo_move_to(cr, w * 0.72, h * 0.92);
    cairo_line_to(cr, w * 0.74, h * 0.68);
    setColor(cr, palette::outline);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.64, h * 0.72);
    cairo_curve_to(cr, w * 0.66, h * 0.6, w * 0.82, h * 0.6, w * 0.84, h * 0.72);
    cairo_close_path(cr);
    fillVertical(cr, h * 0.6, h * 0.72, kRed, Rgb{1.0, 0.6, 0.5});
    strokeOutline(cr, 3);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void sceneVermont(cairo_t* cr, double x, double y, double w, double h) {
    beginScene(cr, x, y, w, h, h * 0.6, Rgb{0.35, 0.60, 0.95}, Rgb{0.85, 0.93, 1.0});
    ridgePath(cr, 0, w, h * 0.5, h * 0.14, 61, h);
    setColor(cr, Rgb{0.40, 0.55, 0.70});
    cairo_fill(cr);
    ridgePath(cr, 0, w, h * 0.66, h * 0.12, 63, h, 0.7);
    fillVertical(cr, h * 0.5, h, Rgb{0.45, 0.75, 0.30}, Rgb{0.25, 0.55, 0.20});
    strokeOutline(cr, 3);
    cairo_new_path(cr);
    const Rgb autumn[] = {{0.90, 0.30, 0.10}, {1.0, 0.60, 0.10}, {0.95, 0.80, 0.20}, {0.75, 0.20, 0.12}};
    // Nine trees are spread over the hill. Heights repeat after three and colours after four, so
    // the same pair would only return after twelve trees.
    for (int i = 0; i < 9; ++i)
        drawRoundTree(cr, w * (0.05 + i * 0.115), h * (0.66 + (i % 3) * 0.02), h * 0.16, autumn[i % 4]);
    // Red barn.
    const double bx = w * 0.55, by = h * 0.88;
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, bx, by - h * 0.2);
    cairo_line_to(cr, bx + w * 0.1, by - h * 0.32);
    cairo_line_to(cr, bx + w * 0.2, by - h * 0.2);
    cairo_line_to(cr, bx + w * 0.2, by);
    cairo_close_path(cr);
    fillVertical(cr, by - h * 0.32, by, Rgb{0.85, 0.2, 0.15}, Rgb{0.55, 0.1, 0.08});
    strokeOutline(cr, 4);
    cairo_new_path(cr);
    cairo_rectangle(cr, bx + w * 0.07, by - h * 0.14, w * 0.06, h * 0.14);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill_preserve(cr);
    strokeOutline(cr, 3);
    cairo_new_path(cr);
    // The white door gets two diagonals from corner to corner. They use the door's own corners, bx
    // + 0.07 w to bx + 0.13 w and by - 0.14 h to by.
    cairo_move_to(cr, bx + w * 0.07, by - h * 0.14);
    cairo_line_to(cr, bx + w * 0.13, by);
    cairo_move_to(cr, bx + w * 0.13, by - h * 0.14);
    cairo_line_to(cr, bx + w * 0.07, by);
    setColor(cr, Rgb{0.85, 0.2, 0.15});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The front meadow is painted last. Its base line is 0.93 h and it can rise by up to about
    // 0.058 h, enough to reach the barn's foot at 0.88 h, so the barn stands in the grass.
    ridgePath(cr, 0, w, h * 0.93, h * 0.03, 67, h, 0.5);
    fillVertical(cr, h * 0.88, h, Rgb{0.40, 0.70, 0.25}, Rgb{0.25, 0.50, 0.18});
    cairo_new_path(cr);
    cairo_restore(cr);
}

// ---- the map ----------------------------------------------------------------------------------

// The state's outline, west border along the river, in fractions of its bounding box.
void arizonaPath(cairo_t* cr, double x, double y, double w, double h) {
    // Points are fractions of the box, x first, clockwise from the upper left corner. The count is
    // taken from the array's size, so points can be added without another change. The first point
    // opens the subpath and cairo_close_path draws the last side.
    static const double pts[][2] = {
        {0.13, 0.0},    {1.0, 0.0},     {1.0, 1.0},    {0.65, 1.0},    {0.0, 0.795},   {0.016, 0.755},
        {0.054, 0.705}, {0.017, 0.635}, {0.05, 0.547}, {0.122, 0.476}, {0.066, 0.388}, {0.03, 0.335},
        {0.04, 0.247},  {0.009, 0.176}, {0.01, 0.159}, {0.13, 0.141},
    };
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < sizeof(pts) / sizeof(pts[0]); ++i) {
        double px = x + pts[i][0] * w, py = y + pts[i][1] * h;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// The map is centred across the 512-pixel canvas: 116 + 280 + 116. Its surface ends at y 342 and
// the slab, 16 lower, at 358, which leaves 26 pixels of 384 for the shadow. The painters of the
// map and of its glow both use these values and so stay aligned.
constexpr double kMapX = 116, kMapY = 22, kMapW = 280, kMapH = 320, kMapDepth = 16;

void drawArizonaMap(cairo_t* cr, int w, int h) {
    auto top = [](cairo_t* c) { arizonaPath(c, kMapX, kMapY, kMapW, kMapH); };
    auto slab = [](cairo_t* c) { arizonaPath(c, kMapX, kMapY + kMapDepth, kMapW, kMapH); };
    shapeShadow(cr, w, h, slab, 0, 10, 14, 0.55);
    // Extruded edge, then the surface.
    for (double d = kMapDepth; d > 0; d -= 2) {
        // Eight copies from 16 down to 2 pixels of offset build the edge from the bottom upwards.
        // The mix factor grows from 0 to 0.875, so the edge is darkest at the bottom.
        cairo_new_path(cr);
        arizonaPath(cr, kMapX, kMapY + d, kMapW, kMapH);
        setColor(cr, mix(palette::rockDark, palette::rust, 1 - d / kMapDepth));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // The slab's outline is stroked after the edge and before the surface, which then covers its
    // upper part. Only the line around the lower side remains visible.
    slab(cr);
    strokeOutline(cr, 5);
    cairo_new_path(cr);
    top(cr);
    fillVertical(cr, kMapY, kMapY + kMapH, palette::crust, palette::ochre);
    // The clip takes over the surface path that fillVertical kept. Rivers, road and ridge can then
    // run past the border and end cleanly on it.
    cairo_save(cr);
    cairo_clip(cr);
    // Red rock country in the north, the canyon with its river, pine plateau, saguaro south.
    ridgePath(cr, kMapX, kMapX + kMapW, kMapY + kMapH * 0.36, 30, 91, kMapY + kMapH * 0.45, 2.0);
    setColor(cr, palette::rust, 0.55);
    cairo_fill(cr);
    cairo_move_to(cr, kMapX + kMapW * 0.08, kMapY + kMapH * 0.17);
    cairo_curve_to(cr, kMapX + kMapW * 0.25, kMapY + kMapH * 0.28, kMapX + kMapW * 0.38, kMapY + kMapH * 0.08,
                   kMapX + kMapW * 0.55, kMapY + kMapH * 0.14);
    cairo_curve_to(cr, kMapX + kMapW * 0.65, kMapY + kMapH * 0.18, kMapX + kMapW * 0.7, kMapY + kMapH * 0.05,
                   kMapX + kMapW * 0.72, kMapY);
    setColor(cr, palette::rockDark);
    cairo_set_line_width(cr, 16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The canyon is a dark stroke of 16, and the river runs along the same kept path with a width
    // of 5, so the water stays in the middle of the canyon.
    cairo_stroke_preserve(cr);
    setColor(cr, Rgb{0.25, 0.6, 0.9});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The river along the west border.
    cairo_move_to(cr, kMapX + 6, kMapY + kMapH * 0.16);
    cairo_line_to(cr, kMapX + 14, kMapY + kMapH * 0.45);
    cairo_line_to(cr, kMapX + 6, kMapY + kMapH * 0.78);
    setColor(cr, Rgb{0.25, 0.6, 0.9});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i)
        drawRoundTree(cr, kMapX + kMapW * (0.45 + i * 0.08), kMapY + kMapH * (0.5 + (i % 2) * 0.04), 26,
                      Rgb{0.25, 0.55, 0.28});
    // Landmarks are placed as fractions of the map but sized in pixels, so changing the map's size
    // would spread them without making them larger.
    shadeMesa(cr, kMapX + kMapW * 0.28, kMapY + kMapH * 0.42, 40, 34, 14, palette::rust);
    shadeMesa(cr, kMapX + kMapW * 0.8, kMapY + kMapH * 0.32, 30, 26, 10, palette::rust);
    drawCactus(cr, kMapX + kMapW * 0.3, kMapY + kMapH * 0.84, 44, Rgb{0.28, 0.58, 0.28});
    drawCactus(cr, kMapX + kMapW * 0.6, kMapY + kMapH * 0.92, 34, Rgb{0.28, 0.58, 0.28});
    drawCactus(cr, kMapX + kMapW * 0.85, kMapY + kMapH * 0.8, 30, Rgb{0.28, 0.58, 0.28});
    // A dashed road across the state.
    cairo_move_to(cr, kMapX, kMapY + kMapH * 0.66);
    cairo_curve_to(cr, kMapX + kMapW * 0.4, kMapY + kMapH * 0.6, kMapX + kMapW * 0.6, kMapY + kMapH * 0.75,
                   kMapX + kMapW, kMapY + kMapH * 0.68);
    setColor(cr, Rgb{0.25, 0.25, 0.28});
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    const double dash[] = {10, 8};
    // The centre line reuses the road's path. The round caps set earlier are still in force and
    // add 1 pixel at both ends of a dash, so 10 on and 8 off appear as 12 and 6. The dashes are
    // switched off again before the next drawing.
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, Rgb{1, 0.9, 0.3});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_restore(cr);
    top(cr);
    setColor(cr, Rgb{1, 0.95, 0.8}, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    top(cr);
    strokeOutline(cr, 4);
    cairo_new_path(cr);
}

// ---- the mascot -------------------------------------------------------------------------------

void drawMascot(cairo_t* cr, int w, int h) {
    const Rgb skin{0.99, 0.80, 0.64}, hair{0.45, 0.22, 0.10}, suit{0.98, 0.45, 0.10};
    const double line = 6;
    // On 768 x 1024 the head is at (353, 276) with a radius of 169. Hair, goggles and face are
    // placed in multiples of headR, body and helmet mostly in fractions of the canvas, so a change
    // of headR alone resizes the head but not the body.
    const double cx = w * 0.46, headY = h * 0.27, headR = w * 0.22;
    // The common step for the figure's parts: fill with a gradient from y0 to y1, outline, and
    // leave no path behind. The figure is built from back to front with it, ponytail first and
    // face last, so the order of these calls decides what covers what.
    auto outlined = [&](const PathFn& path, Rgb top, Rgb bottom, double y0, double y1) {
        cairo_new_path(cr);
        path(cr);
        fillVertical(cr, y0, y1, top, bottom);
        strokeOutline(cr, line);
        cairo_new_path(cr);
    };
    // Draws a bent arm as thick strokes along a list of points. The inner lambda lays the line
    // anew for each stroke, because a stroke consumes it. The dark pass is 12 wider than the
    // coloured one, which gives the arm the same 6 pixels of outline at each side.
    auto limb = [&](std::initializer_list<std::pair<double, double>> pts, double width, Rgb color) {
        auto path = [&]() {
            bool first = true;
            for (auto [px, py] : pts) {
                if (first)
                    cairo_move_to(cr, px, py);
                else
                    cairo_line_to(cr, px, py);
                first = false;
            }
        };
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        path();
        setColor(cr, palette::outline);
        cairo_set_line_width(cr, width + line * 2);
        cairo_stroke(cr);
        path();
        setColor(cr, color);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        path();
        cairo_save(cr);
        cairo_translate(cr, -width * 0.18, -width * 0.12);
        setColor(cr, lighter(color, 0.4), 0.5);
        cairo_set_line_width(cr, width * 0.25);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    // Ponytail swinging behind the head.
    outlined(
        [&](cairo_t* c) {
            // The hair starts at the upper right of the head, well inside its circle. The head is
            // painted much later and covers the root, so only the swinging part shows.
            cairo_move_to(c, cx + headR * 0.6, headY - headR * 0.7);
            cairo_curve_to(c, cx + headR * 1.6, headY - headR * 1.0, cx + headR * 2.0, headY - headR * 0.1,
                           cx + headR * 1.7, headY + headR * 0.9);
            cairo_curve_to(c, cx + headR * 1.6, headY + headR * 0.4, cx + headR * 1.3, headY - headR * 0.2,
                           cx + headR * 0.8, headY - headR * 0.1);
            cairo_close_path(c);
        },
        lighter(hair, 0.2), darker(hair, 0.2), headY - headR, headY + headR);
    // Body: racing suit with a white collar and stripes.
    const double shoulderY = h * 0.53;
    auto torso = [&](cairo_t* c) {
        // The torso ends 10 pixels below the canvas, which keeps its lower outline out of the
        // picture. The figure looks cut off by the frame and not finished at the waist.
        cairo_move_to(c, cx - w * 0.3, h + 10);
        cairo_curve_to(c, cx - w * 0.32, shoulderY + h * 0.1, cx - w * 0.28, shoulderY, cx - w * 0.14, shoulderY - 8);
        cairo_line_to(c, cx + w * 0.14, shoulderY - 8);
        cairo_curve_to(c, cx + w * 0.28, shoulderY, cx + w * 0.32, shoulderY + h * 0.1, cx + w * 0.3, h + 10);
        cairo_close_path(c);
    };
    outlined(torso, lighter(suit, 0.15), darker(suit, 0.25), shoulderY, h);
    cairo_save(cr);
    torso(cr);
    cairo_clip(cr);
    // The two stripes run downwards from the shoulder line and the navy belt crosses them, because
    // it is painted after them. The torso's clip cuts all three at its sides.
    for (double sx : {-0.07, 0.05}) {
        cairo_rectangle(cr, cx + w * sx, shoulderY, w * 0.025, h);
        setColor(cr, Rgb{1, 1, 1});
        cairo_fill(cr);
    }
    cairo_rectangle(cr, cx - w * 0.4, h * 0.86, w * 0.8, 20);
    setColor(cr, kNavy);
    cairo_fill(cr);
    cairo_restore(cr);
    // Neck and collar.
    outlined(
        [&](cairo_t* c) { roundedRectPath(c, cx - headR * 0.3, headY + headR * 0.7, headR * 0.6, headR * 0.8, 14); },
        skin, darker(skin, 0.15), headY, shoulderY);
    outlined(
        [&](cairo_t* c) {
            cairo_move_to(c, cx - w * 0.13, shoulderY - 10);
            cairo_curve_to(c, cx - w * 0.06, shoulderY + 26, cx + w * 0.06, shoulderY + 26, cx + w * 0.13,
                           shoulderY - 10);
            cairo_line_to(c, cx + w * 0.09, shoulderY - 24);
            cairo_curve_to(c, cx + w * 0.04, shoulderY, cx - w * 0.04, shoulderY, cx - w * 0.09, shoulderY - 24);
            cairo_close_path(c);
        },
        Rgb{1, 1, 1}, Rgb{0.85, 0.87, 0.92}, shoulderY - 24, shoulderY + 26);
    // A gold star badge on the chest.
    drawStar(cr, w, h, cx - w * 0.16, shoulderY + h * 0.12, 30, StarLook::Gold, false);
    // Helmet held on the right.
    const double hx = cx + w * 0.27, hy = h * 0.8, hr = w * 0.17;
    auto helmet = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        // The arc runs from 0.85 pi over the top to 2.3 pi, 261 degrees, so it starts and ends
        // below the middle. The straight lines that follow form the flat lower rim, and closing
        // the path returns to the left side.
        cairo_arc(c, hx, hy, hr, M_PI * 0.85, M_PI * 2.3);
        cairo_line_to(c, hx + hr * 0.9, hy + hr * 0.75);
        cairo_line_to(c, hx - hr * 0.7, hy + hr * 0.75);
        cairo_close_path(c);
    };
    shapeShadow(cr, w, h, helmet, -6, 8, 12, 0.4);
    outlined(helmet, lighter(kBlue, 0.2), darker(kBlue, 0.3), hy - hr, hy + hr);
    cairo_save(cr);
    helmet(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, hx - hr * 0.12, hy - hr, hr * 0.24, hr * 2);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill(cr);
    cairo_restore(cr);
    outlined(
        [&](cairo_t* c) {
            cairo_move_to(c, hx + hr * 0.05, hy - hr * 0.15);
            cairo_curve_to(c, hx + hr * 0.5, hy - hr * 0.35, hx + hr * 0.95, hy - hr * 0.2, hx + hr * 0.98,
                           hy + hr * 0.2);
            cairo_line_to(c, hx + hr * 0.98, hy + hr * 0.45);
            cairo_curve_to(c, hx + hr * 0.6, hy + hr * 0.4, hx + hr * 0.2, hy + hr * 0.35, hx + hr * 0.05,
                           hy + hr * 0.4);
            cairo_close_path(c);
        },
        Rgb{0.55, 0.75, 0.95}, Rgb{0.10, 0.18, 0.35}, hy - hr * 0.3, hy + hr * 0.45);
    // Arm holding the helmet.
    limb({{cx + w * 0.24, shoulderY + 34}, {cx + w * 0.33, shoulderY + 150}, {hx - hr * 0.2, hy + hr * 0.55}}, 70,
         suit);
    // The glove is a disc of radius 34 at the arm's last point. It is painted after the arm and
    // hides the round end of the stroke.
    outlined([&](cairo_t* c) { cairo_arc(c, hx - hr * 0.2, hy + hr * 0.55, 34, 0, 2 * M_PI); }, Rgb{0.25, 0.25, 0.28},
             Rgb{0.05, 0.05, 0.06}, hy, hy + hr);
    // Raised arm with a thumbs-up glove on the left.
    const double gx = cx - w * 0.34, gy = h * 0.4;
    limb({{cx - w * 0.24, shoulderY + 34}, {cx - w * 0.38, shoulderY + 80}, {gx, gy + 40}}, 70, suit);
    outlined(
        [&](cairo_t* c) {
            // The fist is 84 x 72 and the thumb 34 x 70 above it. The thumb ends at gy + 4 and the
            // fist begins at gy - 6, so they overlap by 10 pixels and no gap can show between
            // them.
            roundedRectPath(c, gx - 40, gy - 6, 84, 72, 26);
            roundedRectPath(c, gx - 14, gy - 66, 34, 70, 17);
        },
        Rgb{0.25, 0.25, 0.28}, Rgb{0.06, 0.06, 0.07}, gy - 66, gy + 66);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, gx + 44, gy + 10 + i * 17);
        cairo_line_to(cr, gx + 14, gy + 10 + i * 17);
    }
    setColor(cr, Rgb{0.5, 0.5, 0.55});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Head.
    outlined(
        [&](cairo_t* c) {
            // The circle is stretched by 6 percent in height. The matrix is restored inside the
            // path function, so the outline drawn later has the same width all round.
            cairo_save(c);
            cairo_translate(c, cx, headY);
            cairo_scale(c, 1, 1.06);
            cairo_arc(c, 0, 0, headR, 0, 2 * M_PI);
            cairo_restore(c);
        },
        lighter(skin, 0.2), darker(skin, 0.1), headY - headR, headY + headR);
    // Hair cap with bangs.
    outlined(
        [&](cairo_t* c) {
            cairo_move_to(c, cx - headR * 1.02, headY + headR * 0.1);
            cairo_curve_to(c, cx - headR * 1.15, headY - headR * 0.9, cx - headR * 0.4, headY - headR * 1.25,
                           cx + headR * 0.2, headY - headR * 1.12);
            cairo_curve_to(c, cx + headR * 0.9, headY - headR * 1.0, cx + headR * 1.12, headY - headR * 0.4,
                           cx + headR * 1.02, headY + headR * 0.15);
            cairo_curve_to(c, cx + headR * 0.85, headY - headR * 0.3, cx + headR * 0.6, headY - headR * 0.55,
                           cx + headR * 0.3, headY - headR * 0.55);
            cairo_curve_to(c, cx + headR * 0.1, headY - headR * 0.3, cx - headR * 0.2, headY - headR * 0.45,
                           cx - headR * 0.35, headY - headR * 0.6);
            cairo_curve_to(c, cx - headR * 0.5, headY - headR * 0.35, cx - headR * 0.8, headY - headR * 0.4,
                           cx - headR * 1.02, headY + headR * 0.1);
            cairo_close_path(c);
        },
        lighter(hair, 0.25), darker(hair, 0.15), headY - headR * 1.2, headY);
    // Racing goggles pushed up on the hair.
    for (int s = -1; s <= 1; s += 2) {
        // s is -1 for the left glass and 1 for the right. The goggles are painted after the hair
        // and before the face, at 0.8 headR above the head's centre, so they lie on the hair.
        const double gx2 = cx + s * headR * 0.36, gy2 = headY - headR * 0.8;
        cairo_arc(cr, gx2, gy2, headR * 0.24, 0, 2 * M_PI);
        fillVertical(cr, gy2 - headR * 0.24, gy2 + headR * 0.24, Rgb{1, 1, 1}, kSteel);
        strokeOutline(cr, line * 0.8);
        cairo_new_path(cr);
        cairo_arc(cr, gx2, gy2, headR * 0.16, 0, 2 * M_PI);
        fillVertical(cr, gy2 - headR * 0.16, gy2 + headR * 0.16, Rgb{0.6, 0.9, 1.0}, Rgb{0.1, 0.4, 0.7});
        strokeOutline(cr, line * 0.5);
        cairo_new_path(cr);
    }
    // Face: big eyes, brows, blush, nose and a wide smile.
    for (int s = -1; s <= 1; s += 2) {
        const double ex = cx + s * headR * 0.38, ey = headY + headR * 0.02;
        ovalPath(cr, ex, ey, 0.8, 1, headR * 0.22);
        setColor(cr, Rgb{1, 1, 1});
        cairo_fill_preserve(cr);
        strokeOutline(cr, line * 0.7);
        cairo_new_path(cr);
        // Iris and pupil are shifted to the right in both eyes, not mirrored, so the eyes look in
        // one direction. The small white glint is shifted to the upper left in both for the same
        // reason: one light source.
        cairo_arc(cr, ex + headR * 0.03, ey + headR * 0.03, headR * 0.13, 0, 2 * M_PI);
        fillVertical(cr, ey - headR * 0.1, ey + headR * 0.16, Rgb{0.35, 0.55, 0.25}, Rgb{0.12, 0.25, 0.08});
        cairo_new_path(cr);
        cairo_arc(cr, ex + headR * 0.03, ey + headR * 0.04, headR * 0.06, 0, 2 * M_PI);
        setColor(cr, palette::outline);
        cairo_fill(cr);
        cairo_arc(cr, ex - headR * 0.03, ey - headR * 0.04, headR * 0.04, 0, 2 * M_PI);
        setColor(cr, Rgb{1, 1, 1});
        cairo_fill(cr);
        // The terms with s tilt the brows in opposite ways. For either eye the outer end is 2
        // pixels higher and the inner end 2 lower than the common height, so the brows rise
        // outwards.
        cairo_move_to(cr, ex - headR * 0.2, ey - headR * 0.3 + s * 2);
        cairo_curve_to(cr, ex - headR * 0.05, ey - headR * 0.38, ex + headR * 0.1, ey - headR * 0.38, ex + headR * 0.2,
                       ey - headR * 0.3 - s * 2);
        setColor(cr, darker(hair, 0.2));
        cairo_set_line_width(cr, line * 1.1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        ovalPath(cr, cx + s * headR * 0.6, headY + headR * 0.38, 1, 0.55, headR * 0.15);
        setColor(cr, Rgb{1.0, 0.45, 0.45}, 0.45);
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - headR * 0.04, headY + headR * 0.22);
    cairo_curve_to(cr, cx - headR * 0.1, headY + headR * 0.3, cx - headR * 0.02, headY + headR * 0.34,
                   cx + headR * 0.06, headY + headR * 0.32);
    setColor(cr, darker(skin, 0.35));
    cairo_set_line_width(cr, line * 0.7);
    cairo_stroke(cr);
    auto mouth = [&](cairo_t* c) {
        // The same closed shape is used three times: filled dark, as a clip for teeth and tongue,
        // and for the outline at the end. Teeth and tongue are a plain rectangle and circle that
        // only get their form from the clip. The outline comes last because they would cover its
        // inner half.
        cairo_move_to(c, cx - headR * 0.36, headY + headR * 0.44);
        cairo_curve_to(c, cx - headR * 0.2, headY + headR * 0.82, cx + headR * 0.2, headY + headR * 0.82,
                       cx + headR * 0.36, headY + headR * 0.44);
        cairo_curve_to(c, cx + headR * 0.1, headY + headR * 0.5, cx - headR * 0.1, headY + headR * 0.5,
                       cx - headR * 0.36, headY + headR * 0.44);
        cairo_close_path(c);
    };
    cairo_new_path(cr);
    mouth(cr);
    setColor(cr, Rgb{0.55, 0.12, 0.12});
    cairo_fill(cr);
    cairo_save(cr);
    mouth(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - headR * 0.4, headY + headR * 0.42, headR * 0.8, headR * 0.12);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill(cr);
    cairo_arc(cr, cx, headY + headR * 0.82, headR * 0.2, 0, 2 * M_PI);
    setColor(cr, Rgb{0.95, 0.45, 0.45});
    cairo_fill(cr);
    cairo_restore(cr);
    mouth(cr);
    strokeOutline(cr, line * 0.7);
    cairo_new_path(cr);
}

// ---- studio logo --------------------------------------------------------------------------------

void drawStudioLogo(cairo_t* cr, int w, int h) {
    // The emblem is sized by the height alone: for 320 its centre is (176, 160) and its radius
    // 128. It ends at x 304, and the space to its right is left for the name.
    const double ex = h * 0.55, ey = h / 2.0, er = h * 0.4;
    auto hex = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        for (int i = 0; i < 6; ++i) {
            // Starting at 30 degrees in steps of 60 puts corners at 90 and 270 degrees, so the
            // hexagon stands on a point. Its height is then exactly 2 er, which matches the
            // gradient range below.
            double a = M_PI / 6 + i * M_PI / 3;
            if (i == 0)
                cairo_move_to(c, ex + er * std::cos(a), ey + er * std::sin(a));
            else
                cairo_line_to(c, ex + er * std::cos(a), ey + er * std::sin(a));
        }
        cairo_close_path(c);
    };
    shapeGlow(cr, w, h, hex, 24, palette::orange, 0.6, 4);
    bevelFill(cr, hex, ey - er, ey + er, Rgb{0.16, 0.18, 0.26}, 6);
    // A closed V with a flat foot, given in fractions of er around the centre. Its top and bottom,
    // -0.45 and 0.55 er, return as the gradient range of the bevel.
    auto vee = [=](cairo_t* c) {
        cairo_move_to(c, ex - er * 0.55, ey - er * 0.45);
        cairo_line_to(c, ex - er * 0.22, ey - er * 0.45);
        cairo_line_to(c, ex, ey + er * 0.15);
        cairo_line_to(c, ex + er * 0.22, ey - er * 0.45);
        cairo_line_to(c, ex + er * 0.55, ey - er * 0.45);
        cairo_line_to(c, ex + er * 0.12, ey + er * 0.55);
        cairo_line_to(c, ex - er * 0.12, ey + er * 0.55);
        cairo_close_path(c);
    };
    bevelFill(cr, vee, ey - er * 0.45, ey + er * 0.55, palette::orange, 4);
    // The name is centred in the space right of the emblem and moved 10 pixels to the left: 304 +
    // 720 / 2 - 10 = 654.
    boldText(cr, "VEXA", ex + er + (w - ex - er) / 2 - 10, ey, h * 0.5, Rgb{1, 1, 1}, Rgb{0.78, 0.82, 0.9}, 5);
}

}  // namespace

// The only function here visible to other files. It fills the registry group by group, and the
// painters do not depend on each other. File names and sizes are given here or in the group
// functions, so a new picture needs a painter and one add call.
void registerUiArt(Registry& r) {
    registerPlain(r);
    registerButtons(r);
    registerIcons(r);
    registerHud(r);
    registerBars(r);
    registerShopPictures(r);
    registerMenuTiles(r);
    registerEngines(r);
    add(r, "mainmenu/MonsterTruck2.png", 1024, 768, [](cairo_t* cr, int w, int h) { drawMonsterTruck(cr, w, h); });
    add(r, "mainmenu/Logo1.png", 1024, 420, [](cairo_t* cr, int w, int h) { drawLogo(cr, w, h); });
    add(r, "mainmenu/Tausta.jpg", 1280, 720, [](cairo_t* cr, int w, int h) { drawMenuBackdrop(cr, w, h); });
    add(r, "mainmenu/Tausta_FrontMountains.png", 1280, 360,
        [](cairo_t* cr, int w, int h) { drawFrontRocks(cr, w, h); });
    // The number in a file name is not the canvas size: this picture is 1600 x 560. The painter
    // uses the size it is given, but many of its details are in pixels, so another size would
    // change their proportions.
    add(r, "ui/garage5_1024.jpg", 1600, 560, [](cairo_t* cr, int w, int h) { drawGarage(cr, w, h); });
    // A scene function fits directly into postcardFrame because all four share its parameter list.
    // The frame, shadow and window are thus the same on all four cards.
    add(r, "ui/level_Arizona.png", 1024, 640, [](cairo_t* cr, int w, int h) { postcardFrame(cr, w, h, sceneArizona); });
    add(r, "ui/level_California.png", 1024, 640,
        [](cairo_t* cr, int w, int h) { postcardFrame(cr, w, h, sceneCalifornia); });
    add(r, "ui/level_Miami.png", 1024, 640, [](cairo_t* cr, int w, int h) { postcardFrame(cr, w, h, sceneMiami); });
    add(r, "ui/level_Vermont.png", 1024, 640, [](cairo_t* cr, int w, int h) { postcardFrame(cr, w, h, sceneVermont); });
    add(r, "ui/map_arizona.png", 512, 384, [](cairo_t* cr, int w, int h) { drawArizonaMap(cr, w, h); });
    add(r, "ui/map_arizona_glow.png", 512, 384, [](cairo_t* cr, int w, int h) {
        // The outline is placed 8 pixels lower than the surface, halfway between it and the bottom
        // of the slab, so the glow surrounds both evenly. A wide golden glow is drawn first and a
        // narrower, paler one over it, which makes the light strongest near the edge.
        auto shape = [](cairo_t* c) { arizonaPath(c, kMapX, kMapY + kMapDepth / 2, kMapW, kMapH); };
        shapeGlow(cr, w, h, shape, 36, Rgb{1.0, 0.75, 0.2}, 1.0, 14);
        shapeGlow(cr, w, h, shape, 12, Rgb{1.0, 0.95, 0.6}, 0.8, 6);
    });
    add(r, "ui/tytto_1024.png", 768, 1024, [](cairo_t* cr, int w, int h) { drawMascot(cr, w, h); });
    add(r, "common/vexalogo.png", 1024, 320, [](cairo_t* cr, int w, int h) { drawStudioLogo(cr, w, h); });
    // 1024 / 286 is 3.58, the proportion of the car's design bounds, 133 to 37.2. Keep it when
    // changing the size, or the wheels become ovals.
    add(r, "cars/charger2.png", 1024, 286, [](cairo_t* cr, int w, int h) { drawMuscleCar(cr, w, h); });
}

}  // namespace art
