/*
 * Compares all four fields, so a different margin flag alone makes layouts unequal.
 */
#include "VexaLayout.h"

bool VexaLayout::operator==(const VexaLayout& o) const {
    return pos == o.pos && anchor == o.anchor && size == o.size && equalMargins == o.equalMargins;
}
