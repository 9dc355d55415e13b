#pragma once
// Directions a game controller asks the screen to move its button selection in.

// 0 none, 1 the previous button, 2 the next button.
enum UIDirection {
    UIDIRECTION_NONE = 0,
    UIDIRECTION_PREVIOUS = 1,
    UIDIRECTION_NEXT = 2,
};

// Which axis a direction came from, so a screen's own handler can tell them apart.
enum UIDirectionType {
    UIDIRECTIONTYPE_NONE = 0,
    UIDIRECTIONTYPE_HORIZONTAL = 1,
    UIDIRECTIONTYPE_VERTICAL = 2,
};
