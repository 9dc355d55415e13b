#pragma once
// Pieces the shop and its dialogs share: the defaults they build with, the dialog frame, the
// pulse of a "tap to buy" offer and the corner close button.
#include <string>

#include "Node.h"
#include "Types.h"

class VexaButton;
class VexaScreenBase;

namespace ShopUi {

constexpr const char* SMALL_FONT = "fonts/rallox2font_white_zoririzo_lang_small.fnt";
// The green text button of the shop; its picture has a transparent margin.
constexpr const char* BUTTON_TEXTURE = "ui/button1_whitespace.png";

// Sets the default font, button texture and button text colour for what is built while it
// lives, and puts back the previous ones when it goes. An empty font or texture keeps the
// current one.
class DefaultsScope {
public:
    DefaultsScope(const std::string& font, const std::string& buttonTexture, bool whiteButtonText);
    ~DefaultsScope();
    DefaultsScope(const DefaultsScope&) = delete;
    DefaultsScope& operator=(const DefaultsScope&) = delete;

private:
    std::string mFont;
    std::string mButtonTexture;
    engine::Color3B mButtonTextColor;
};

// The frame of a dialog: its content layer centred with the given share of the window, the
// darkened backdrop behind it and the panel picture filling it.
void addDialogFrame(VexaScreenBase* dialog, const engine::Size& contentSize);
// Scales to 1.05 times the node's scale and back, 0.4 s each way, forever.
void pulseForever(engine::Node* node);
// Shrinks a text button's label, when needed, into the part of its picture that is not margin.
void fitButtonText(VexaButton* button, float fraction = 0.7f);
// The "ui/x_button.png" corner button of the shop dialogs, at the content's top-left corner.
VexaButton* addCornerCloseButton(VexaScreenBase* dialog, int id);

}  // namespace ShopUi
