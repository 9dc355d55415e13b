/*
 * Supplies the fixed table of fonts to build: file names, sizes, colours, shadows and character
 * sets. gameFonts fills one FontStyle after another and takes each code point list from one of the
 * two helper functions; fields it leaves alone keep the defaults of FontStyle. Both lists contain
 * '#' and '*', and coinAndNote is left on, so every font here carries the coin and the note.
 */
#include "FontStyle.h"

#include <algorithm>

namespace fontgen {

// Gives 95 + 96 + 12 = 203 code points, already ascending because each group starts above the
// last. The gap from 127 to 159 holds control characters, which have no shape to draw.
std::vector<uint32_t> latin1CodePoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
    for (uint32_t c = 160; c <= 255; ++c) cps.push_back(c);
    // French ligatures, curly quotes, dashes, ellipsis, bullet and the euro sign.
    for (uint32_t c :
         {0x152u, 0x153u, 0x178u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu})
        cps.push_back(c);
    return cps;
}

std::vector<uint32_t> numberCodePoints() {
    std::vector<uint32_t> cps;
    // Going through unsigned char keeps a byte above 127 from turning into a huge code point where
    // char is signed.
    for (char c : std::string(" !#$%'()*+,-./0123456789:?Xx")) cps.push_back(static_cast<unsigned char>(c));
    cps.push_back(0xD7);  // multiplication sign
    // Keeps the ascending order FontStyle promises, wherever a new sign is added above.
    std::sort(cps.begin(), cps.end());
    return cps;
}

std::vector<FontStyle> gameFonts() {
    const Rgba white = rgb8(255, 255, 255);
    const Rgba ink = rgb8(22, 26, 44);  // a dark blue-black that reads on sky, sand and dark panels

    std::vector<FontStyle> fonts;

    FontStyle numbers;
    numbers.file = "font_numbers.fnt";
    numbers.pixelSize = 64;
    numbers.outline = 3;
    numbers.outlineColour = ink;
    // Equal top and bottom colours make the gradient a flat fill.
    numbers.fillTop = white;
    numbers.fillBottom = white;
    numbers.shadowDx = 2;
    numbers.shadowDy = 3;
    numbers.shadowSigma = 2.f;
    numbers.codePoints = numberCodePoints();
    fonts.push_back(numbers);

    // The coloured title font: warm gold running into orange, with a dark brown edge.
    FontStyle title;
    title.file = "fonts/rallox2font_lang.fnt";
    title.pixelSize = 56;
    title.outline = 3;
    title.outlineColour = rgb8(58, 24, 6);
    title.fillTop = rgb8(255, 240, 130);
    title.fillBottom = rgb8(255, 140, 20);
    // No shadow is set here, so the defaults apply: offset 2 and 3, sigma 2, opacity 0.5. The big
    // white font does the same.
    title.codePoints = latin1CodePoints();
    fonts.push_back(title);

    FontStyle whiteBig;
    whiteBig.file = "fonts/rallox2font_white_zoririzo_lang.fnt";
    whiteBig.pixelSize = 56;
    whiteBig.outline = 3;
    whiteBig.outlineColour = ink;
    whiteBig.fillTop = white;
    whiteBig.fillBottom = white;
    whiteBig.codePoints = latin1CodePoints();
    fonts.push_back(whiteBig);

    FontStyle whiteSmall;
    whiteSmall.file = "fonts/rallox2font_white_zoririzo_lang_small.fnt";
    whiteSmall.pixelSize = 32;
    whiteSmall.outline = 2;
    whiteSmall.outlineColour = ink;
    whiteSmall.fillTop = white;
    whiteSmall.fillBottom = white;
    // Offset and blur are smaller than the defaults to suit the 32 pixel size, as is the outline
    // of 2.
    whiteSmall.shadowDx = 1;
    whiteSmall.shadowDy = 2;
    whiteSmall.shadowSigma = 1.25f;
    whiteSmall.codePoints = latin1CodePoints();
    fonts.push_back(whiteSmall);

    return fonts;
}

}  // namespace fontgen
