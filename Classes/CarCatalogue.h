#pragma once
// Per-vehicle lookup tables for assembling a car: part offsets, engine and exhaust placement,
// the garage picture's place and the support bars. Pure functions of their arguments and of the
// upgrade levels in the player data; positions are design units unless said otherwise.
#include <string>

#include "CarPart.h"
#include "CarType.h"
#include "Types.h"

// Sprite-name prefix of the vehicle's sheet sprites ("middle", "front", ...); empty for a value
// that is not a vehicle.
std::string getCarSpritePrefix(CarType car);

// Offset of a part from the body. Tires sink 0.4 units per SUSPENSION level (CAMARO 0.34), read
// at every call. Parts without an entry, MIDDLE included, give (0, 0).
engine::Vec2 getCarPartPosition(CarType car, CarPart part);

// Engine (ENGINE_PART) or exhaust (EXHAUST_PART) place, as fractions of the body's content size,
// and scale for the vehicle's stored level 1 to 3. Any other part or level leaves both untouched.
void getCarPartPositionAndScale(CarType car, CarPart part, engine::Vec2& position, float& scale);

// Where the garage's whole-car sprite is centred on the body, as fractions of its content size.
engine::Vec2 getCarTopDecorationPosition(CarType car);

// Scale and angle (degrees) of a support bar; untouched for parts other than the two supports.
void getSupportScaleAndAngle(CarType car, CarPart part, float& scale, float& angle);

// Sheet sprite of the engine graphic for an ENGINE level; empty when the level shows none (<= 0).
// Levels above 3 show the level 1 engine.
std::string getEngineSpriteName(CarType car, int engineLevel);

// Sheet sprite of the exhaust graphic for an EXHAUST level; empty below level 1. The art's
// numbering differs from the levels: 1 shows "exhaust3", 2 "exhaust1", 3 "exhaust2". Levels above
// 3 show the level 1 sprite.
std::string getExhaustSpriteName(CarType car, int exhaustLevel);

// Anchor of the exhaust sprite and its offset from the table place, for a sprite whose scale is
// 'scale' and whose content size is 'size'.
void getExhaustAnchorAndOffset(CarType car, int exhaustLevel, float scale, const engine::Size& size,
                               engine::Vec2& anchor, engine::Vec2& offset);
