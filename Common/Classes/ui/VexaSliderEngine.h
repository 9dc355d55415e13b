#pragma once
// A position model for a list of items of given sizes, laid end to end by their centres. Its
// motion operations are placeholders: nothing moves.
#include <memory>
#include <vector>

struct ListItem {
    float size = 0.f;
    float position = 0.f;  // the item's centre along the list
};

struct VexaSliderEngineVariables {
    float currentPosition = 0.f;
    std::vector<ListItem> items;
};

namespace VSE {
// The last item, or a zero item when there is none.
ListItem getLastItem(const VexaSliderEngineVariables& variables);
}  // namespace VSE

class VexaSliderEngine {
public:
    VexaSliderEngine();
    ~VexaSliderEngine();
    VexaSliderEngine(const VexaSliderEngine&) = delete;
    VexaSliderEngine& operator=(const VexaSliderEngine&) = delete;

    // The first item sits at 0, each later one half its size beyond the previous item's far half.
    void addItem(float size);
    // The last item's position; 0 when empty.
    float getTotalLength() const;
    float getCurrentPosition() const;
    void moveToPos(float pos);
    void moveToIndex(int index);
    void update(float dt);

private:
    std::unique_ptr<VexaSliderEngineVariables> mVariables;
};
