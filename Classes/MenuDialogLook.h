#pragma once
// The look the main menu's info and settings dialogs share: the game's white font, a dimmed
// backdrop, the dialog background over a content layer of 90 % of the screen, white button text
// and the close cross in the top right corner.
#include <string>

class VexaButton;
class VexaScreenBase;

namespace engine {
class Node;
}

namespace MenuDialogLook {

// Puts the dialogs' own button texture in place while their content is built.
class ButtonTextureScope {
public:
    ButtonTextureScope();
    ~ButtonTextureScope();
    ButtonTextureScope(const ButtonTextureScope&) = delete;
    ButtonTextureScope& operator=(const ButtonTextureScope&) = delete;

private:
    std::string mPrevious;
};

// Sets the font, the content layer, the backdrop and the background; returns the content layer.
engine::Node* setUp(VexaScreenBase* screen);
// The close cross, reporting id to the screen.
VexaButton* addCloseButton(VexaScreenBase* screen, int id, int z);

}  // namespace MenuDialogLook
