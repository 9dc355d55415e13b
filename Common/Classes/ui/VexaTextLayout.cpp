/*
 * Two layouts are equal when all four of their fields match.
 */
#include "VexaTextLayout.h"

bool VexaTextLayout::operator==(const VexaTextLayout& o) const {
    return pos == o.pos && anchor == o.anchor && fontSize == o.fontSize && equalMargins == o.equalMargins;
}
