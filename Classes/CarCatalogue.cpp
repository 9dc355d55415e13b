/*
 * Answers where each part of a car goes, how large it is drawn and which sprite shows it. Fixed
 * offsets and engine or exhaust cells come from two tables indexed directly by the CarType number,
 * so row order must follow that enum; the remaining answers come from switches. Tire heights and
 * engine or exhaust cells also depend on the upgrade level, read from PlayerData at the time of
 * the call. The sprite-name and exhaust-anchor functions take the level as an argument instead, so
 * a caller combining both kinds should use the same stored level.
 */
#include "CarCatalogue.h"

#include "PlayerData.h"
#include "ShopItem.h"

namespace {

// One row per vehicle. Rows are filled by position, so reordering these members without reordering
// the numbers would silently swap parts.
struct PartOffsets {
    engine::Vec2 front, back, roof, backTirePlace, frontTirePlace;
    engine::Vec2 backTire, frontTire;  // at suspension level 0
    engine::Vec2 backSupport, frontSupport;
};

// Indexed by CarType; tuned to the shipped sheet art.
// clang-format off
const PartOffsets kPartOffsets[] = {
    // front, back, roof, back tire place, front tire place,
    // back tire, front tire, back support, front support
    // CHARGER2
    {{55.14f, 0.48f}, {-49.7f, 3.45f}, {-6.6f, 13.6f}, {-32.f, -3.5f}, {45.8f, -5.5f},
     {-33.f, -28.f}, {50.f, -28.f}, {-12.f, -26.f}, {32.f, -25.5f}},
    // BARRACUDA
    {{50.3f, 0.6f}, {-48.5f, 3.7f}, {-8.f, 13.8f}, {-29.5f, -4.5f}, {41.f, -5.5f},
     {-31.f, -15.f}, {41.f, -15.f}, {-8.f, -13.f}, {20.f, -12.5f}},
    // CAMARO (its tire y comes from its own formula)
    {{44.88f, 6.375f}, {-44.88f, 6.375f}, {0.f, 18.275f}, {-32.3f, -1.275f}, {37.23f, -0.425f},
     {-32.3f, -14.45f}, {39.95f, -12.75f}, {-11.05f, -16.15f}, {24.65f, -16.15f}},
    // PONTIAC_GTO
    {{55.f, 0.5f}, {-50.f, 2.f}, {-8.f, 15.f}, {-29.5f, -4.5f}, {45.8f, -5.5f},
     {-28.f, -15.f}, {48.f, -15.f}, {-10.f, -13.f}, {30.f, -12.5f}},
    // HOTROD
    {{41.2f, -1.05f}, {-38.4f, 4.3f}, {-4.7f, 16.f}, {-33.5f, -4.5f}, {35.8f, -5.5f},
     {-35.5f, -25.f}, {48.f, -25.f}, {-12.f, -23.f}, {32.f, -22.5f}},
    // BLAZER
    {{50.4f, 1.08f}, {-47.f, 0.8f}, {-14.f, 19.6f}, {-26.5f, -6.5f}, {42.8f, -6.5f},
     {-35.f, -37.f}, {48.f, -37.f}, {-19.f, -37.f}, {32.f, -37.f}},
    // CHARGER
    {{55.f, 0.5f}, {-50.f, 2.f}, {-8.f, 15.f}, {-29.5f, -4.5f}, {45.8f, -5.5f},
     {-28.f, -15.f}, {48.f, -15.f}, {-10.f, -13.f}, {30.f, -12.5f}},
    // CAMARO2
    {{50.5f, 0.25f}, {-50.25f, 2.f}, {-8.7f, 12.85f}, {-29.5f, -4.5f}, {41.f, -5.5f},
     {-30.5f, -15.f}, {41.5f, -15.f}, {-7.5f, -13.f}, {20.5f, -12.5f}},
    // WILLYS
    {{45.2f, -0.2f}, {-45.f, 1.2f}, {-4.1f, 19.2f}, {-29.5f, -4.5f}, {41.f, -5.5f},
     {-32.5f, -16.f}, {43.5f, -16.f}, {-7.5f, -14.f}, {20.5f, -13.5f}},
    // CONTINENTAL
    {{53.6f, 0.7f}, {-54.1f, 0.5f}, {-8.f, 12.5f}, {-29.5f, -4.5f}, {41.f, -5.5f},
     {-31.5f, -17.f}, {43.f, -15.f}, {-8.5f, -15.f}, {22.f, -12.5f}},
    // TRUCK
    {{61.f, 1.2f}, {-74.5f, -6.f}, {3.3f, 40.f}, {-32.f, -3.5f}, {45.8f, -5.5f},
     {-102.f, -25.f}, {60.f, -27.f}, {-87.f, -23.f}, {42.f, -24.5f}},
};
// clang-format on

struct PlaceAndScale {
    // For the engine and exhaust, x and y are fractions of the body's size, unlike the unit
    // offsets in PartOffsets.
    float x, y, scale;
};

// Engine levels 1-3, then exhaust levels 1-3, as (x, y, scale); indexed by CarType.
// clang-format off
const PlaceAndScale kEngineAndExhaust[][6] = {
    /* CHARGER2 */    {{0.97f, 0.99f, 0.8f},   {0.97f, 0.99f, 0.8f},  {1.07f, 1.04f, 0.8f},
                       {0.9f, 0.3f, 0.8f},     {0.8f, 0.2f, 0.8f},    {0.6f, 0.1f, 0.63f}},
    /* BARRACUDA */   {{0.95f, 0.99f, 0.8f},   {0.95f, 0.99f, 0.8f},  {1.04f, 1.03f, 0.7f},
                       {0.9f, 0.3f, 0.8f},     {0.73f, 0.15f, 0.8f},  {0.55f, 0.1f, 0.6f}},
    /* CAMARO */      {{1.f, 1.1f, 0.8f},      {1.f, 1.1f, 0.8f},     {1.05f, 1.1f, 0.8f},
                       {0.8f, 0.3f, 0.8f},     {0.7f, 0.25f, 0.8f},   {0.55f, 0.1f, 0.55f}},
    /* PONTIAC_GTO */ {{0.95f, 0.99f, 0.8f},   {0.95f, 0.99f, 0.8f},  {0.95f, 0.99f, 0.8f},
                       {0.9f, 0.3f, 0.8f},     {0.8f, 0.15f, 0.8f},   {0.6f, 0.1f, 0.7f}},
    /* HOTROD */      {{1.05f, 0.95f, 0.6f},   {1.06f, 0.96f, 0.7f},  {1.075f, 0.97f, 0.8f},
                       {0.85f, 0.4f, 0.5f},    {0.9f, 0.2f, 0.6f},    {0.6f, 0.12f, 0.6f}},
    /* BLAZER */      {{0.96f, 0.99f, 0.7f},   {0.98f, 0.99f, 0.7f},  {1.05f, 0.99f, 0.7f},
                       {0.9f, 0.3f, 0.8f},     {0.8f, 0.15f, 0.8f},   {0.5f, 0.1f, 0.7f}},
    /* CHARGER */     {{0.95f, 0.99f, 0.8f},   {0.95f, 0.99f, 0.8f},  {0.95f, 0.99f, 0.8f},
                       {0.9f, 0.3f, 0.8f},     {0.8f, 0.2f, 0.8f},    {0.6f, 0.1f, 0.63f}},
    /* CAMARO2 */     {{0.93f, 0.99f, 0.65f},  {0.95f, 0.99f, 0.68f}, {0.95f, 1.05f, 0.55f},
                       {0.77f, 0.3f, 0.8f},    {0.7f, 0.25f, 0.8f},   {0.55f, 0.1f, 0.55f}},
    /* WILLYS */      {{1.f, 0.99f, 0.6f},     {1.05f, 0.99f, 0.65f}, {1.05f, 1.05f, 0.55f},
                       {0.73f, 0.3f, 0.8f},    {0.5f, 0.2f, 0.8f},    {0.55f, 0.1f, 0.55f}},
    /* CONTINENTAL */ {{0.93f, 0.92f, 0.6f},   {0.95f, 0.92f, 0.64f}, {1.f, 0.98f, 0.55f},
                       {0.77f, 0.3f, 0.8f},    {0.7f, 0.25f, 0.8f},   {0.53f, 0.1f, 0.55f}},
    /* TRUCK */       {{1.15f, 0.99f, 0.8f},   {1.15f, 0.99f, 0.8f},  {1.2f, 1.04f, 0.8f},
                       {0.9f, 0.3f, 0.8f},     {0.8f, 0.2f, 0.8f},    {0.6f, 0.1f, 0.63f}},
};
// clang-format on

int shopLevel(CarType car, ShopItem item) {
    // Nothing is cached, so an upgrade counts from the next lookup. The level comes back
    // unchecked; callers that index with it must test its range first.
    return PlayerData::getInstance()->getShopProperty(car, item);
}

}  // namespace

// The trailing underscore belongs to the prefix, so a part name can be appended directly: HOTROD
// with "front" gives "hotrod_front".
std::string getCarSpritePrefix(CarType car) {
    switch (car) {
        case CHARGER2:
            return "charger2_";
        case BARRACUDA:
            return "cuda_";
        case CAMARO:
            return "camaro_";
        case PONTIAC_GTO:
            return "gto_";
        case HOTROD:
            return "hotrod_";
        case BLAZER:
            return "blazer_";
        case CHARGER:
            return "charger_";
        case CAMARO2:
            return "camaro2_";
        case WILLYS:
            return "willys_";
        case CONTINENTAL:
            return "continental_";
        case TRUCK:
            return "truck_";
        default:
            return "";
    }
}

engine::Vec2 getCarPartPosition(CarType car, CarPart part) {
    // The car number is the row index, and NO_CAR (11) would read past the last row (10).
    if (!isValidCarType(car)) return {};
    const PartOffsets& o = kPartOffsets[car];
    switch (part) {
        case FRONT:
            return o.front;
        case BACK:
            return o.back;
        case ROOF:
            return o.roof;
        case BACK_TIRE_PLACE:
            return o.backTirePlace;
        case FRONT_TIRE_PLACE:
            return o.frontTirePlace;
        case BACK_SUPPORT:
            return o.backSupport;
        case FRONT_SUPPORT:
            return o.frontSupport;
        case BACK_TIRE:
        case FRONT_TIRE: {
            // Float arithmetic: a stored level of any size gives a (far off) finite place, never overflow.
            const float level = static_cast<float>(shopLevel(car, SUSPENSION));
            const engine::Vec2 base = part == BACK_TIRE ? o.backTire : o.frontTire;
            // The sum is scaled as a whole, so each level lowers the tire by 0.4 * 0.85 = 0.34. At
            // level 0 the back tire is at 17 * -0.85 = -14.45 and at level 10 at 21 * -0.85 =
            // -17.85. Only x is taken from the table here, so editing the CAMARO tire y in its row
            // changes nothing.
            if (car == CAMARO) return {base.x, (0.4f * level + (part == BACK_TIRE ? 17.f : 15.f)) * -0.85f};
            // Subtracting moves the tire down: a CHARGER2 tire starts at -28 and reaches -32 at
            // level 10.
            return {base.x, base.y - 0.4f * level};
        }
        // ENGINE_PART and EXHAUST_PART also end here; their places come from
        // getCarPartPositionAndScale.
        default:
            return {};
    }
}

void getCarPartPositionAndScale(CarType car, CarPart part, engine::Vec2& position, float& scale) {
    // The early returns write nothing, so the caller must set position and scale to usable values
    // beforehand.
    if (!isValidCarType(car)) return;
    int column = 0;
    if (part == ENGINE_PART)
        column = 0;
    else if (part == EXHAUST_PART)
        column = 3;
    else
        return;
    const int level = shopLevel(car, part == ENGINE_PART ? ENGINE : EXHAUST);
    // Without this check, engine level 4 would read the first exhaust cell and exhaust level 4
    // would run past the row.
    if (level < 1 || level > 3) return;
    // Levels start at 1 and columns at 0. For HOTROD with exhaust level 2 the index is 3 + 2 - 1 =
    // 4, giving place (0.9, 0.2) and scale 0.6.
    const PlaceAndScale& cell = kEngineAndExhaust[car][column + level - 1];
    position = {cell.x, cell.y};
    scale = cell.scale;
}

engine::Vec2 getCarTopDecorationPosition(CarType car) {
    switch (car) {
        case CHARGER2:
        case TRUCK:
            return {0.57f, 0.65f};
        case BARRACUDA:
            return {0.53f, 0.67f};
        case HOTROD:
            return {0.55f, 0.67f};
        case BLAZER:
            return {0.547f, 0.735f};
        case CHARGER:
            return {0.56f, 0.7f};
        case CAMARO2:
            return {0.505f, 0.675f};
        case WILLYS:
            return {0.505f, 0.72f};
        case CONTINENTAL:
            return {0.485f, 0.632f};
        // CAMARO and PONTIAC_GTO have no entry of their own and use the middle of the body, as
        // does a value that is not a vehicle.
        default:
            return {0.5f, 0.5f};
    }
}

// The angle is the same for both bars on every vehicle; only the scale varies. The car is not
// range-checked, because nothing is indexed by it and unknown values take the default branch.
void getSupportScaleAndAngle(CarType car, CarPart part, float& scale, float& angle) {
    if (part != BACK_SUPPORT && part != FRONT_SUPPORT) return;
    angle = 8.f;
    switch (car) {
        case BARRACUDA:
        case CAMARO2:
        case WILLYS:
        case CONTINENTAL:
            scale = 1.f;
            break;
        default:
            // The back bar is drawn slightly longer than the front one on the vehicles not listed
            // above.
            scale = part == BACK_SUPPORT ? 0.89f : 0.85f;
            break;
    }
}

std::string getEngineSpriteName(CarType car, int engineLevel) {
    if (engineLevel <= 0) return "";
    // The number becomes part of a sprite name, so it is kept within 1 to 3: level 5 on a BLAZER
    // yields "eng1_bright".
    const int shown = engineLevel > 3 ? 1 : engineLevel;
    const std::string number = std::to_string(shown);
    // HOTROD has its own engine pictures; the other vehicles share one set.
    if (car == HOTROD) return "hotrodMotor" + number + "_bright";
    return "eng" + number + "_bright";
}

std::string getExhaustSpriteName(CarType car, int exhaustLevel) {
    if (exhaustLevel < 1) return "";
    // This start value serves level 1 as well as levels above 3, since only 2 and 3 replace it.
    const char* art = "3";
    if (exhaustLevel == 2)
        art = "1";
    else if (exhaustLevel == 3)
        art = "2";
    return std::string(car == HOTROD ? "hotrodExhaust" : "exhaust") + art;
}

// The anchor is a fraction of the exhaust picture, while the offset is a distance to add to the
// place computed from the table. Both outputs are written for every level.
void getExhaustAnchorAndOffset(CarType car, int exhaustLevel, float scale, const engine::Size& size,
                               engine::Vec2& anchor, engine::Vec2& offset) {
    // Offsets follow the drawn size, so they stay in proportion when the scale changes. With scale
    // 0.8 and a 50 by 20 picture, w is 40 and h is 16, and level 1 shifts the picture by (-16,
    // 1.6).
    const float w = scale * size.width;
    const float h = scale * size.height;
    switch (exhaustLevel) {
        case 1:
            anchor = {0.1f, 0.6f};
            offset = {-w * 0.4f, h * 0.1f};
            break;
        case 2:
            // The HOTROD pictures have their own shape, so levels 2 and 3 need separate anchors;
            // level 1 shares its values with the other vehicles.
            if (car == HOTROD) {
                anchor = {0.5f, 1.f};
                offset = {0.f, h * 0.5f};
            } else {
                // The x offset comes from the height; the art is placed by it.
                anchor = {0.28f, 1.f};
                offset = {-h * 0.22f, h * 0.5f};
            }
            break;
        case 3:
            if (car == HOTROD) {
                anchor = {0.2f, 0.5f};
                offset = {-w * 0.3f, 0.f};
            } else {
                anchor = {0.1f, 0.5f};
                offset = {-w * 0.4f, 0.f};
            }
            break;
        // Levels above 3 come here too, even though they show the level 1 sprite: centred, with no
        // shift.
        default:
            anchor = {0.5f, 0.5f};
            offset = {0.f, 0.f};
            break;
    }
}
