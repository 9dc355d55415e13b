#pragma once
// Text sizes scaled to the window height. Sizes 0 to 9 pick a row of the bitmap-font and the
// scalable-font tables in VUU; FONTSIZE_KEEP leaves a label's size as it is.

namespace FONTSIZE {

enum FontSizeEnum {
    FONTSIZE_0 = 0,
    FONTSIZE_1 = 1,
    FONTSIZE_2 = 2,
    FONTSIZE_3 = 3,
    FONTSIZE_4 = 4,
    FONTSIZE_5 = 5,
    FONTSIZE_6 = 6,
    FONTSIZE_7 = 7,
    FONTSIZE_8 = 8,
    FONTSIZE_9 = 9,
    FONTSIZE_KEEP = 10,
};

// Entries in each table, FONTSIZE_KEEP's row included.
constexpr int FONT_SIZE_TABLE_LENGTH = 11;

}  // namespace FONTSIZE
