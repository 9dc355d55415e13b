/*
 * Two sibling layouts are equal when both point and anchor match.
 */
#include "VexaLayoutSibling.h"

bool VexaLayoutSibling::operator==(const VexaLayoutSibling& o) const {
    return pos == o.pos && anchor == o.anchor;
}
