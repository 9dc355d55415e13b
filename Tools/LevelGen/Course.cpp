#include "Course.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace levelgen {
namespace {

constexpr double kMinPointGap = 0.5;     // design units between neighbouring outline points
constexpr double kCurveTolerance = 0.3;  // design units a chord may stray from its curve
constexpr double kMaxChord = 64;         // design units: two metres
constexpr double kRampBuried = 16;       // how far a ramp reaches into the ground under it
constexpr double kMph = 0.44704;         // metres per second
constexpr double kGravity = 10;          // m/s², the game's
// A flight at full speed lasts 20 to 35 m past the lip; the landing falls away under all of it,
// so the car meets it at a glancing angle wherever it comes down.
constexpr double kLandingDrop = 3.5;   // metres a landing falls below the approach
constexpr double kLandingLength = 40;  // metres
// Curving up too sharply at full speed (20 m/s) loads the front wheel past what holds it: a ramp
// rising to angle a needs this many metres per unit of tan(a).
constexpr double kRampLengthPerSlope = 25;
constexpr double kPlankLength = 32;      // one metre; the plank picture is 64 x 14
constexpr double kPlankTopOffset = 3;    // the plank's fixture reaches 3 units above its centre
constexpr double kPostScaleY = 6;        // posts reach 264 units down into the pit
constexpr double kPostHalfHeight = 22;   // at scale 1
constexpr double kPostTopDrop = 12;      // posts stop short of the planks: the springs carry them
// Each end of a plank sits on a few equal springs straight down to its post, which share its load
// evenly and break together; a rod from the plank's left end to the post holds it along the road
// and carries nothing of the car's weight. The game breaks a joint over about 7 N, so a plank end
// holds about kSpringsPerEnd x 7 N: a car rolling across loads one end with up to about half its
// weight (about 10 N) and a little more over the seams, a hard landing several times that.
constexpr int kSpringsPerEnd = 6;
constexpr double kPlankDensity = 2.0;      // heavy enough not to jump about under the tires
constexpr double kSpringInset = 2;         // design units from the plank's end
constexpr double kSpringLength = 14;       // design units down to the post
constexpr double kSpringFrequency = 2.0;   // Hz for the plank's own mass, per spring
constexpr double kSpringDamping = 0.5;
constexpr double kRodLength = 12;          // design units along the road

struct Piece {
    std::vector<Vec> top;
};

struct Ramp {
    std::vector<Vec> outline;  // level coordinates
    double x0, x1;
};

struct Lip {
    bool valid = false;
    double x = 0, y = 0, angle = 0;  // radians, up from the horizontal
};

struct Span {
    double x0 = 0, y0 = 0, x1 = 0;
    Lip lip;
    std::vector<double> crests;  // x of hill tops
};

struct Bridge {
    double x0, x1, y;
    int planks;
};

struct Arch {
    double x0, x1;
};

struct Sign {
    double x;
    const char* sprite;
};

class Builder {
public:
    explicit Builder(const Recipe& recipe) : mRecipe(recipe), mRandom(recipe.seed * 7919 + 17) {}
    LevelModel run();
    std::vector<SectionStart> sectionStarts() const {
        std::vector<SectionStart> out;
        for (size_t i = 0; i < mSpans.size(); ++i)
            out.push_back({mRecipe.sections[i].command.line, mRecipe.sections[i].command.word, toMetres(mSpans[i].x0)});
        return out;
    }

private:
    // Track.
    void buildTrack();
    void buildGarage();
    void section(const Section& s, Span& span);
    void addPoint(double x, double y);
    void curve(double length, const std::function<double(double)>& dy);
    void flat(double length) { addPoint(mCursor.x + length, mCursor.y); }
    void endPiece();
    void startPiece(double x, double y);
    void addRamp(double x0, double y0, double length, double angle, double back, Lip& lip);

    // Queries on the finished track.
    std::optional<double> groundAt(double x) const;
    std::optional<double> surfaceAt(double x) const;
    double surfaceOrFail(double x, const Args& a, const char* what) const;
    double slopeAt(double x) const;
    bool nearGap(double x, double margin) const;

    // Objects.
    void objects(const Section& s, const Span& span);
    void coins(const Args& a, const Span& span);
    void addCoin(double x, double y);
    void boxes(const Args& a, double x);
    void wreck(const Args& a, double x);
    void rock(const Args& a, double x);
    void fire(const Args& a, double x, bool barrel);
    void arch(const Args& a, double x);
    void decor(const std::string& kind, double x, bool flip, int z);
    void scatter();
    void finishAndShadow();
    void backgrounds();
    void templates();

    SpriteDef& sheetSprite(const std::string& name, int tag, const std::string& sprite, Vec at, int z);
    std::string next(const char* prefix, int digits);

    const Recipe& mRecipe;
    Random mRandom;
    LevelModel mLevel;
    std::vector<Piece> mPieces;
    bool mPieceOpen = false;
    Vec mCursor;
    std::vector<Ramp> mRamps;
    std::vector<Bridge> mBridges;
    std::vector<std::pair<double, double>> mGaps;  // pits, bridged or not
    std::vector<Arch> mArches;
    std::vector<Sign> mSigns;
    std::vector<Span> mSpans;
    double mFinishX = 0, mFinishY = 0, mEndX = 0;
    bool mFinished = false;
    std::map<std::string, int> mCounters;
    // Objects of each kind, written in this order after the ground.
    std::vector<SpriteDef> mProps, mCoins, mDecor;
};

std::string Builder::next(const char* prefix, int digits) {
    int n = ++mCounters[prefix];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%0*d", prefix, digits, n);
    return buf;
}

SpriteDef& Builder::sheetSprite(const std::string& name, int tag, const std::string& sprite, Vec at, int z) {
    const SheetSpriteInfo* info = findSheetSprite(sprite);
    SpriteDef s;
    s.name = name;
    s.tag = tag;
    s.sheet = info ? info->sheet : kWorldSheet;
    s.sprite = sprite;
    s.position = at;
    s.z = z;
    mProps.push_back(s);
    return mProps.back();
}

// ------------------------------------------------------------------------------------------
// Track
// ------------------------------------------------------------------------------------------

void Builder::addPoint(double x, double y) {
    if (!mPieceOpen) throw RecipeError{mRecipe.file + ": internal: ground added over a gap"};
    std::vector<Vec>& top = mPieces.back().top;
    if (!top.empty() && x < top.back().x + kMinPointGap) {
        if (x < top.back().x - 1e-6) throw RecipeError{mRecipe.file + ": internal: ground runs backwards"};
        top.back().y = y;  // a point on top of the last one replaces it
    } else {
        top.push_back({x, y});
    }
    mCursor = {x, y};
}

void Builder::curve(double length, const std::function<double(double)>& dy) {
    const double x0 = mCursor.x, y0 = mCursor.y;
    auto at = [&](double u) { return Vec{x0 + length * u, y0 + dy(u)}; };
    std::function<void(double, Vec, double, Vec, int)> split = [&](double u0, Vec p0, double u1, Vec p1, int depth) {
        double um = (u0 + u1) / 2;
        Vec pm = at(um);
        double stray = std::fabs(pm.y - (p0.y + p1.y) / 2);
        if (depth < 12 && (stray > kCurveTolerance || p1.x - p0.x > kMaxChord)) {
            split(u0, p0, um, pm, depth + 1);
            split(um, pm, u1, p1, depth + 1);
        } else {
            addPoint(p1.x, p1.y);
        }
    };
    // Start from pieces of a metre so no wave can hide between two samples.
    int n = std::max(1, static_cast<int>(std::ceil(length / kUnitsPerMetre)));
    for (int i = 0; i < n; ++i) {
        double u0 = static_cast<double>(i) / n, u1 = static_cast<double>(i + 1) / n;
        split(u0, at(u0), u1, at(u1), 0);
    }
}

void Builder::endPiece() {
    mPieceOpen = false;
}

void Builder::startPiece(double x, double y) {
    mPieces.push_back({});
    mPieceOpen = true;
    mPieces.back().top.push_back({x, y});
    mCursor = {x, y};
}

// A ramp that curves up from the ground (tangent at its foot) to its lip at 'angle'; with a back
// it comes down again behind the lip, otherwise it ends in a wall there.
void Builder::addRamp(double x0, double y0, double length, double angle, double back, Lip& lip) {
    const double h = length * std::tan(angle) / 2;
    Ramp r;
    r.x0 = x0;
    const int steps = std::max(8, static_cast<int>(length / 12));
    for (int i = 0; i <= steps; ++i) {
        double u = static_cast<double>(i) / steps;
        r.outline.push_back({x0 + length * u, y0 + h * u * u});
    }
    const double x1 = x0 + length;
    double bottomRight = x1;
    if (back > 0) {
        r.outline.push_back({x1 + back, y0});
        bottomRight = x1 + back - std::min(metres(1), back);
    }
    r.outline.push_back({std::max(bottomRight, x0 + metres(1.6)), y0 - kRampBuried});
    r.outline.push_back({x0 + metres(1.5), y0 - kRampBuried});
    r.x1 = back > 0 ? x1 + back : x1;
    mRamps.push_back(r);
    lip = {true, x1, y0 + h, angle};
}

void Builder::section(const Section& s, Span& span) {
    const Command& c = s.command;
    Args a(c, mRecipe.file);
    const double x0 = mCursor.x, y0 = mCursor.y;
    span.x0 = x0;
    span.y0 = y0;
    if (mFinished) a.fail("nothing may follow 'finish'");
    if (c.word == "start") {
        a.only({});
        double length = metres(a.positionalNumber(0));
        if (length < metres(14)) a.fail("the start needs at least 14 m of flat ground");
        if (!mPieces.empty()) a.fail("'start' comes once, first");
        // A bank on the left keeps a car that backs up from leaving the world there.
        startPiece(metres(-24), kStartGroundY + metres(10));
        addPoint(metres(-22), kStartGroundY + metres(10));
        curve(metres(6), [](double u) { return -metres(10) * (1 - std::cos(kPi * u)) / 2; });
        addPoint(length, kStartGroundY);
    } else if (mPieces.empty()) {
        a.fail("a level starts with 'start'");
    } else if (c.word == "flat") {
        a.only({});
        flat(metres(a.positionalNumber(0)));
    } else if (c.word == "hills") {
        a.only({"amp", "wave"});
        double length = metres(a.positionalNumber(0));
        double amp = metres(a.required("amp"));
        double wave = metres(a.required("wave"));
        if (std::fabs(amp) < 1 || std::fabs(amp) > metres(4) || wave < metres(6) || wave > metres(40))
            a.fail("hills take amp= from 0.05 to 4 m (negative for dips) and wave= from 6 to 40 m");
        int count = std::max(1, static_cast<int>(std::lround(length / wave)));
        curve(length, [=](double u) { return amp * (1 - std::cos(2 * kPi * count * u)) / 2; });
        const double w = length / count;
        for (int k = 0; k < count; ++k) span.crests.push_back(amp > 0 ? x0 + (k + 0.5) * w : x0 + k * w);
        if (amp < 0) span.crests.erase(span.crests.begin());
    } else if (c.word == "slope") {
        a.only({"rise"});
        double length = metres(a.positionalNumber(0));
        double rise = metres(a.required("rise"));
        curve(length, [=](double u) { return rise * (1 - std::cos(kPi * u)) / 2; });
    } else if (c.word == "valley") {
        a.only({"depth"});
        double length = metres(a.positionalNumber(0));
        double depth = metres(a.required("depth"));
        if (depth <= 0) a.fail("a valley needs depth= above 0");
        curve(length, [=](double u) { return -depth * (1 - std::cos(2 * kPi * u)) / 2; });
    } else if (c.word == "step") {
        a.only({"up", "down"});
        double up = metres(a.number("up", 0)), down = metres(a.number("down", 0));
        if ((up > 0) == (down > 0)) a.fail("a step goes up= or down=");
        if (up > metres(1.2)) a.fail("a step up of more than 1.2 m stops every car");
        if (up > 0) {
            // A short, rounded climb: a steeper face at speed tears the front wheel off.
            double run = std::max(metres(2.5), up * 4);
            curve(run, [=](double u) { return up * (1 - std::cos(kPi * u)) / 2; });
        } else {
            addPoint(x0 + 1.6, y0 - down);
        }
    } else if (c.word == "jump" || c.word == "gap") {
        const bool ramp = c.word == "jump";
        if (ramp)
            a.only({"angle", "ramp", "gap", "land", "slope", "rise"});
        else
            a.only({"width", "land", "slope", "rise"});
        double angle = ramp ? degToRad(a.required("angle")) : 0;
        double rampLength = ramp ? metres(a.required("ramp")) : 0;
        double gap = metres(ramp ? a.required("gap") : a.required("width"));
        if (ramp && (angle < degToRad(10) || angle > degToRad(35))) a.fail("ramps are 10 to 35 degrees");
        if (ramp && (rampLength < metres(2.5) || rampLength > metres(16))) a.fail("ramps are 2.5 to 16 m long");
        if (ramp && rampLength < metres(kRampLengthPerSlope * std::tan(angle)) - 1)
            a.fail("a " + std::to_string(static_cast<int>(std::lround(radToDeg(angle)))) + " degree ramp needs " +
                   std::to_string(static_cast<int>(std::ceil(kRampLengthPerSlope * std::tan(angle)))) +
                   " m or more to curve up gently enough");
        if (gap < metres(1) || gap > metres(14)) a.fail("gaps are 1 to 14 m wide");
        Lip lip;
        if (ramp) {
            addRamp(x0, y0, rampLength, angle, 0, lip);
            flat(rampLength);
        } else {
            lip = {true, x0, y0, 0};
        }
        const double lipHeight = lip.y - y0;
        // By default the car lands just below the lip on a slope that falls well under the
        // approach: a landing that meets the flight at an angle spares the wheels.
        double land = metres(a.number("land", toMetres(-0.1 * lipHeight)));
        double landY = lip.y + land;
        if (landY < metres(-1)) a.fail("the landing would lie below the world's floor");
        double slope = metres(a.number("slope", std::max(kLandingLength, toMetres(gap) * 2 + 20)));
        double endY = y0 + metres(a.number("rise", -kLandingDrop));
        endPiece();
        const double landX = lip.x + gap;
        mGaps.push_back({lip.x, landX});
        startPiece(landX, landY);
        addPoint(landX + metres(0.4), landY);
        curve(slope, [=](double u) { return (endY - landY) * (1 - std::cos(kPi * u)) / 2; });
        span.lip = lip;
        if (x0 - metres(6) > kStartFlatEnd + metres(2))
            mSigns.push_back({x0 - metres(6), ramp ? "sign_arrow" : "sign_warning"});
    } else if (c.word == "kicker") {
        a.only({"angle", "ramp", "back", "drop", "slope"});
        double angle = degToRad(a.required("angle"));
        double length = metres(a.required("ramp"));
        if (angle < degToRad(8) || angle > degToRad(35)) a.fail("kickers are 8 to 35 degrees");
        if (length < metres(2.5) || length > metres(16)) a.fail("kickers are 2.5 to 16 m long");
        if (length < metres(kRampLengthPerSlope * std::tan(angle)) - 1)
            a.fail("a " + std::to_string(static_cast<int>(std::lround(radToDeg(angle)))) + " degree kicker needs " +
                   std::to_string(static_cast<int>(std::ceil(kRampLengthPerSlope * std::tan(angle)))) +
                   " m or more to curve up gently enough");
        double h = length * std::tan(angle) / 2;
        double back = metres(a.number("back", std::max(1.2, toMetres(h / std::tan(degToRad(32))))));
        if (back < metres(0.8)) a.fail("a kicker's back needs 0.8 m or more");
        addRamp(x0, y0, length, angle, back, span.lip);
        flat(length + back);
        // Small hops land on the road; bigger kickers sit on a crest and land on its far side.
        const double drop = metres(a.number("drop", angle > degToRad(12.5) ? kLandingDrop : 0));
        if (drop < 0) a.fail("a kicker's drop= is 0 or more");
        if (drop > 0) {
            // Off a crest the flight is long: the landing reaches well past it.
            const double run = metres(a.number("slope", kLandingLength + 8));
            curve(run, [=](double u) { return -drop * (1 - std::cos(kPi * u)) / 2; });
        }
        if (x0 - metres(6) > kStartFlatEnd + metres(2)) mSigns.push_back({x0 - metres(6), "sign_arrow"});
    } else if (c.word == "bridge") {
        a.only({"gap"});
        double gapMetres = a.required("gap");
        if (gapMetres < 2 || gapMetres > 14 || gapMetres != std::floor(gapMetres))
            a.fail("bridges span a whole number of metres, 2 to 14");
        int planks = static_cast<int>(gapMetres);
        double gap = planks * kPlankLength;
        endPiece();
        mGaps.push_back({x0, x0 + gap});
        mBridges.push_back({x0, x0 + gap, y0, planks});
        startPiece(x0 + gap, y0);
        if (x0 - metres(5) > kStartFlatEnd + metres(2)) mSigns.push_back({x0 - metres(5), "sign_warning"});
    } else if (c.word == "finish") {
        a.only({"run"});
        double run = metres(a.number("run", 40));
        if (run < metres(24)) a.fail("the finish needs a run-out of 24 m or more");
        mFinishX = x0 + metres(8);
        mFinishY = y0;
        flat(run);
        // A bank at the end of the run-out.
        curve(metres(5), [](double u) { return metres(8) * (1 - std::cos(kPi * u)) / 2; });
        flat(metres(3));
        mEndX = mCursor.x;
        endPiece();
        mFinished = true;
    } else {
        a.fail("unknown section '" + c.word + "'");
    }
    span.x1 = mCursor.x;
}

void Builder::buildTrack() {
    for (const Section& s : mRecipe.sections) {
        Span span;
        section(s, span);
        mSpans.push_back(span);
    }
    if (!mFinished) throw RecipeError{mRecipe.file + ": the last section must be 'finish'"};
}

// ------------------------------------------------------------------------------------------
// Queries
// ------------------------------------------------------------------------------------------

std::optional<double> Builder::groundAt(double x) const {
    for (const Piece& p : mPieces) {
        const std::vector<Vec>& t = p.top;
        if (t.empty() || x < t.front().x || x > t.back().x) continue;
        auto it = std::lower_bound(t.begin(), t.end(), x, [](const Vec& v, double xx) { return v.x < xx; });
        if (it == t.begin()) return it->y;
        const Vec& b = *it;
        const Vec& a = *(it - 1);
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return std::nullopt;
}

std::optional<double> Builder::surfaceAt(double x) const {
    std::optional<double> best = groundAt(x);
    for (const Ramp& r : mRamps) {
        if (x < r.x0 || x > r.x1) continue;
        std::vector<double> hits = verticalHits(r.outline, x);
        if (!hits.empty() && (!best || hits.front() > *best)) best = hits.front();
    }
    for (const Bridge& b : mBridges)
        if (x >= b.x0 && x <= b.x1 && (!best || b.y > *best)) best = b.y;
    return best;
}

double Builder::surfaceOrFail(double x, const Args& a, const char* what) const {
    std::optional<double> y = surfaceAt(x);
    if (!y) a.fail(std::string(what) + " at " + std::to_string(toMetres(x)) + " m stands over a gap");
    return *y;
}

double Builder::slopeAt(double x) const {
    std::optional<double> l = surfaceAt(x - 8), r = surfaceAt(x + 8);
    if (!l || !r) return 0;
    return std::atan2(*r - *l, 16);
}

bool Builder::nearGap(double x, double margin) const {
    for (const auto& g : mGaps)
        if (x > g.first - margin && x < g.second + margin) return true;
    return false;
}

// ------------------------------------------------------------------------------------------
// Objects
// ------------------------------------------------------------------------------------------

void Builder::addCoin(double x, double y) {
    SpriteDef s;
    s.name = next("coin_", 3);
    s.tag = tag::kDollar;
    s.sheet = kWorldSheet;
    s.sprite = "dollar01";
    s.position = {x, y};
    s.z = 3;
    s.layer = "coins";
    mCoins.push_back(s);
}

void Builder::coins(const Args& a, const Span& span) {
    const Command& c = a.command();
    const std::string mode = c.positional.empty() ? "line" : c.positional[0];
    const double h = metres(a.number("h", mode == "ring" && c.options.count("at") ? 3 : 0.8));
    if (mode == "line") {
        a.only({"from", "to", "n", "h"});
        double from = span.x0 + metres(a.required("from")), to = span.x0 + metres(a.required("to"));
        int n = static_cast<int>(a.required("n"));
        if (n < 1 || n > 20 || to < from) a.fail("a coin line needs from= up to to= and n= from 1 to 20");
        for (int k = 0; k < n; ++k) {
            double x = n == 1 ? from : from + (to - from) * k / (n - 1);
            addCoin(x, surfaceOrFail(x, a, "a coin") + h);
        }
    } else if (mode == "crests") {
        a.only({"n", "h", "spacing"});
        if (span.crests.empty()) a.fail("'coins crests' belongs to hills");
        int n = static_cast<int>(a.number("n", 3));
        double spacing = metres(a.number("spacing", 1.2));
        for (double crest : span.crests)
            for (int k = 0; k < n; ++k) {
                double x = crest + (k - (n - 1) / 2.0) * spacing;
                addCoin(x, surfaceOrFail(x, a, "a coin") + h);
            }
    } else if (mode == "arc" || mode == "ring") {
        if (mode == "arc")
            a.only({"n", "mph", "h", "from", "spacing"});
        else
            a.only({"n", "mph", "h", "r", "at"});
        int n = static_cast<int>(a.required("n"));
        if (n < 1 || n > 16) a.fail("coin arcs and rings hold 1 to 16 coins");
        if (mode == "ring" && c.options.count("at")) {
            double x = span.x0 + metres(a.number("at", 0));
            double r = metres(a.number("r", 1.2));
            double cy = surfaceOrFail(x, a, "a coin ring") + h;
            for (int k = 0; k < n; ++k) {
                double t = 2 * kPi * k / n;
                addCoin(x + r * std::sin(t), cy + r * std::cos(t));
            }
            return;
        }
        if (!span.lip.valid) a.fail("coin arcs and rings follow a jump, kicker or gap");
        // The car's centre leaves the lip about 'h' above it and flies a parabola.
        const double v = metres(a.required("mph") * kMph), g = metres(kGravity);
        const double vx = v * std::cos(span.lip.angle), vy = v * std::sin(span.lip.angle);
        const Vec start{span.lip.x, span.lip.y + h};
        auto flight = [&](double x) {
            double t = (x - start.x) / vx;
            return start.y + vy * t - g * t * t / 2;
        };
        if (mode == "arc") {
            double from = metres(a.number("from", 1.5)), spacing = metres(a.number("spacing", 1.4));
            for (int k = 0; k < n; ++k) {
                double x = start.x + from + k * spacing;
                double y = flight(x);
                std::optional<double> ground = surfaceAt(x);
                if (ground && y < *ground + metres(0.6))
                    a.fail("the arc meets the ground at its coin " + std::to_string(k + 1) +
                           "; fewer coins or more mph");
                addCoin(x, y);
            }
        } else {
            double r = metres(a.number("r", 1.2));
            double apexX = start.x + vx * (vy / g);
            Vec centre{apexX, flight(apexX) + r + metres(0.4)};
            for (int k = 0; k < n; ++k) {
                double t = 2 * kPi * k / n;
                addCoin(centre.x + r * std::sin(t), centre.y + r * std::cos(t));
            }
        }
    } else {
        a.fail("coins come as a line, crests, arc or ring");
    }
}

void Builder::boxes(const Args& a, double x) {
    a.only({"at", "n", "kind", "shape"});
    int n = static_cast<int>(a.required("n"));
    if (n < 1 || n > 6) a.fail("stacks are one to six boxes");
    std::string kind = a.word("kind", "crate");
    if (kind != "crate" && kind != "ship") a.fail("boxes are kind=crate or kind=ship");
    std::string shape = a.word("shape", n >= 3 ? "pyramid" : "column");
    std::vector<int> rows;
    if (shape == "column") {
        rows.assign(n, 1);
    } else if (shape == "wall") {
        rows = {n};
    } else if (shape == "pyramid") {
        static const std::vector<int> kRows[] = {{1}, {2}, {2, 1}, {2, 2}, {3, 2}, {3, 2, 1}};
        rows = kRows[n - 1];
    } else {
        a.fail("box shapes are column, wall and pyramid");
    }
    double y = surfaceOrFail(x, a, "a box stack");
    const double size = 24, pitch = 24.4;
    int widest = *std::max_element(rows.begin(), rows.end());
    for (double dx : {-widest * pitch / 2, widest * pitch / 2}) {
        std::optional<double> yy = surfaceAt(x + dx);
        if (!yy || std::fabs(*yy - y) > 2) a.fail("box stacks need level ground under them");
    }
    const char* sprite = kind == "crate" ? "boxi_scaled_light" : "boxi2_scaled_light";
    for (size_t row = 0; row < rows.size(); ++row) {
        for (int i = 0; i < rows[row]; ++i) {
            double bx = x + (i - (rows[row] - 1) / 2.0) * pitch;
            double by = y + size / 2 + 0.2 + row * pitch;
            sheetSprite(next("box_", 3), tag::kBox, sprite, {bx, by}, 0).layer = "props";
        }
    }
}

void Builder::wreck(const Args& a, double x) {
    a.only({"at", "kind"});
    std::string kind = a.word("kind", "");
    const char* sprite = nullptr;
    const char* prefix = nullptr;
    int t = 0;
    if (kind == "cadillac") {
        sprite = "cadillac1_scaled";
        prefix = "cadillac1_scaled_";
        t = tag::kWreckCadillac;
    } else if (kind == "wagon") {
        sprite = "station_wagon1";
        prefix = "station_wagon1_";
        t = tag::kWreckWagon;
    } else if (kind == "dodge") {
        sprite = "dodge1";
        prefix = "dodge1_";
        t = tag::kWreckDodge;
    } else {
        a.fail("wrecks are kind=cadillac, wagon or dodge");
    }
    const SheetSpriteInfo* info = findSheetSprite(sprite);
    double y = surfaceOrFail(x, a, "a wreck");
    double half = info->width / 4.0;
    if (!surfaceAt(x - half) || !surfaceAt(x + half)) a.fail("a wreck needs ground under both ends");
    double angle = slopeAt(x);
    if (std::fabs(angle) > degToRad(20)) a.fail("wrecks slide off slopes steeper than 20 degrees");
    // The body's lowest edge is a unit above the picture's bottom.
    double lift = info->height / 4.0 - 1;
    Vec centre{x - std::sin(angle) * lift, y + std::cos(angle) * lift};
    SpriteDef& s = sheetSprite(next(prefix, 2), t, sprite, centre, 0);
    s.rotation = -radToDeg(angle);
    s.flipX = a.flag("flip");
    s.layer = "props";
}

void Builder::rock(const Args& a, double x) {
    a.only({"at", "kind", "bury", "height"});
    std::string kind = a.word("kind", "boulder1");
    std::string sprite = "rock_" + kind;
    const SheetSpriteInfo* info = findSheetSprite(sprite);
    if (!info || kind.empty()) a.fail("rocks are kind=boulder1, boulder2 or slab");
    double scaleY = a.number("height", kind == "slab" ? 0.5 : 1);
    if (scaleY < 0.3 || scaleY > 1.5) a.fail("a rock's height= scales it from 0.3 to 1.5");
    double bury = metres(a.number("bury", kind == "slab" ? 0.3 : 0.8));
    double half = info->width / 4.0;
    double y = surfaceOrFail(x, a, "a rock");
    double lowest = std::min({y, surfaceAt(x - half).value_or(y), surfaceAt(x + half).value_or(y)});
    if (!surfaceAt(x - half) || !surfaceAt(x + half)) a.fail("a rock needs ground under both ends");
    // A wheel that hits too much rock at speed breaks off; the slab's steep face allows less.
    const double tallest = metres(kind == "slab" ? 0.22 : 0.35);
    if (info->height / 2.0 * scaleY - bury > tallest) a.fail("the rock stands too tall; bury it deeper");
    SpriteDef& s = sheetSprite(next("rock_", 2), tag::kShadowSurface, sprite,
                               {x, lowest - bury + info->height / 4.0 * scaleY}, -1);
    s.scale = {1, scaleY};
    s.flipX = a.flag("flip");
    s.layer = "props";
}

void Builder::fire(const Args& a, double x, bool barrel) {
    if (barrel) {
        a.only({"at"});
        // A burning barrel beside the road: flames to look at, nothing to hit.
        double y = surfaceOrFail(x, a, "a barrel");
        SpriteDef& s = sheetSprite(next("barrel_", 2), tag::kFire, "fire_barrel", {x, y + 15 - 3}, -2);
        s.bodyType = "none";
        s.layer = "scenery";
        return;
    }
    a.only({"at", "size"});
    std::string size = a.word("size", "big");
    if (size != "big" && size != "small") a.fail("fire pits are size=big or size=small");
    const char* sprite = size == "big" ? "fire_pit" : "fire_pit_small";
    const SheetSpriteInfo* info = findSheetSprite(sprite);
    double half = info->width / 4.0;
    double y = surfaceOrFail(x, a, "a fire pit");
    for (double dx : {-half, half})
        if (!surfaceAt(x + dx)) a.fail("a fire pit needs ground under both ends");
    // On a landing slope the pit lies along the ground.
    const double angle = slopeAt(x);
    if (std::fabs(angle) > degToRad(12)) a.fail("fire pits lie on ground of 12 degrees or less");
    const double lift = info->height / 4.0 - 2;
    SpriteDef& s =
        sheetSprite(next("fire_", 2), tag::kFire, sprite, {x - std::sin(angle) * lift, y + std::cos(angle) * lift}, 0);
    s.rotation = -radToDeg(angle);
    s.layer = "props";
}

void Builder::arch(const Args& a, double x) {
    a.only({"at", "len", "clear", "thick"});
    double len = metres(a.required("len"));
    double clear = metres(a.required("clear"));
    double thick = metres(a.number("thick", 2.5));
    if (len < metres(4) || len > metres(30)) a.fail("arches span 4 to 30 m");
    if (clear < metres(2.2)) a.fail("an arch needs 2.2 m of headroom for the car");
    double highest = -1e9, lowest = 1e9;
    for (double xx = x; xx <= x + len; xx += 8) {
        std::optional<double> y = surfaceAt(xx);
        if (!y) a.fail("an arch must stand over ground");
        highest = std::max(highest, *y);
        lowest = std::min(lowest, *y);
    }
    const double under = highest + clear;
    // The span the car can hit: a rock lintel with a ragged top.
    SpriteDef lintel;
    lintel.name = next("arch_", 2);
    lintel.tag = tag::kBodyGround;
    lintel.terrain = true;
    lintel.position = {x, under};
    lintel.fill = kRockFill;
    lintel.edge = kRockEdge;
    lintel.edgeHeight = 20;
    lintel.friction = 0.6;
    lintel.z = 1;
    lintel.layer = "arches";
    lintel.points.push_back({0, 0});
    const int bumps = std::max(3, static_cast<int>(len / metres(2.5)));
    lintel.points.push_back({len, 0});
    for (int i = bumps; i >= 0; --i) {
        double u = static_cast<double>(i) / bumps;
        double wobble = (i == 0 || i == bumps) ? 0 : mRandom.uniform(-0.25, 0.25) * thick;
        lintel.points.push_back({len * u, thick * (0.75 + 0.25 * std::sin(kPi * u)) + wobble});
    }
    // The legs stand beside the road, so they are drawn behind it and touch nothing.
    std::vector<SpriteDef> legs;
    for (int side = 0; side < 2; ++side) {
        SpriteDef leg;
        leg.name = lintel.name + (side == 0 ? "_leg_a" : "_leg_b");
        leg.terrain = true;
        double lx = side == 0 ? x - metres(1.5) : x + len - metres(1.5);
        leg.position = {lx, lowest - metres(1)};
        const double w = metres(3), hgt = under - (lowest - metres(1)) + thick * 0.5;
        leg.points = {{0, 0}, {w, 0}, {w * 0.85, hgt}, {w * 0.15, hgt}};
        leg.fill = kRockFill;
        leg.category = 0;
        leg.mask = 0;
        leg.z = -3;
        leg.tinted = true;
        leg.color[0] = 170;
        leg.color[1] = 140;
        leg.color[2] = 130;
        leg.layer = "arches";
        legs.push_back(leg);
    }
    for (SpriteDef& l : legs) mProps.push_back(l);
    mProps.push_back(lintel);
    mArches.push_back({x, x + len});
}

void Builder::decor(const std::string& kind, double x, bool flip, int z) {
    static const std::map<std::string, const char*> kKinds = {{"saguaro", "cactus_saguaro"},
                                                              {"prickly", "cactus_prickly"},
                                                              {"arrow", "sign_arrow"},
                                                              {"warning", "sign_warning"},
                                                              {"skull", "cow_skull"}};
    const SheetSpriteInfo* info = findSheetSprite(kKinds.at(kind));
    std::optional<double> y = groundAt(x);
    if (!y) return;
    SpriteDef s;
    s.name = next("decor_", 3);
    s.sheet = info->sheet;
    s.sprite = info->name;
    s.position = {x, *y + info->height / 4.0 - 5};
    s.flipX = flip;
    s.z = z;
    s.layer = "scenery";
    mDecor.push_back(s);
}

void Builder::objects(const Section& s, const Span& span) {
    for (const Command& c : s.objects) {
        Args a(c, mRecipe.file);
        double x = span.x0 + metres(a.number("at", 0));
        if (c.word != "coins" && !c.options.count("at")) a.fail("'" + c.word + "' needs at=");
        if (c.word != "coins" && x > span.x1 + metres(2)) a.fail("at= lies beyond the end of its section");
        if (c.word == "coins") {
            coins(a, span);
        } else if (c.word == "boxes") {
            boxes(a, x);
        } else if (c.word == "wreck") {
            wreck(a, x);
        } else if (c.word == "rock") {
            rock(a, x);
        } else if (c.word == "fire") {
            fire(a, x, false);
        } else if (c.word == "barrel") {
            fire(a, x, true);
        } else if (c.word == "arch") {
            arch(a, x);
        } else if (c.word == "decor") {
            a.only({"at", "kind"});
            std::string kind = a.word("kind", "saguaro");
            static const char* const kKnown[] = {"saguaro", "prickly", "arrow", "warning", "skull"};
            if (std::find(std::begin(kKnown), std::end(kKnown), kind) == std::end(kKnown))
                a.fail("decor is kind=saguaro, prickly, arrow, warning or skull");
            decor(kind, x, a.flag("flip"), -1);
        } else {
            a.fail("unknown object '" + c.word + "'");
        }
    }
}

void Builder::scatter() {
    for (const Sign& s : mSigns)
        if (!nearGap(s.x, metres(1)) && groundAt(s.x))
            decor(s.sprite == std::string("sign_arrow") ? "arrow" : "warning", s.x, false, -1);
    if (mRecipe.scatterEvery <= 0) return;
    const double every = metres(mRecipe.scatterEvery);
    static const char* const kKinds[] = {"saguaro", "saguaro", "saguaro", "prickly", "prickly", "skull"};
    for (double x = kStartFlatEnd + metres(6) + every * mRandom.uniform(0, 0.5); x < mFinishX - metres(8);
         x += every * mRandom.uniform(0.6, 1.4)) {
        if (nearGap(x, metres(3))) continue;
        bool onRamp = false;
        for (const Ramp& r : mRamps) onRamp = onRamp || (x > r.x0 - metres(1) && x < r.x1 + metres(1));
        for (const Arch& ar : mArches) onRamp = onRamp || (x > ar.x0 - metres(3) && x < ar.x1 + metres(3));
        bool nearSign = false;
        for (const Sign& s : mSigns) nearSign = nearSign || std::fabs(s.x - x) < metres(3);
        if (onRamp || nearSign) continue;
        decor(kKinds[mRandom.below(6)], x, mRandom.below(2) == 1, -1);
    }
}

void Builder::finishAndShadow() {
    const SheetSpriteInfo* flag = findSheetSprite(kFinishName);
    SpriteDef f;
    f.name = kFinishName;
    f.tag = tag::kFinish;
    f.sheet = flag->sheet;
    f.sprite = kFinishName;
    f.position = {mFinishX, mFinishY + flag->height / 4.0};
    f.z = -1;  // the car drives past in front of the flag
    f.layer = "finish";
    mProps.push_back(f);
}

void Builder::backgrounds() {
    const double width = mLevel.size.x;
    struct Layer {
        const char* name;
        const char* sprite;
        double share;  // how much of the camera's travel the layer shows
        int z;
    };
    const Layer layers[] = {{kMountainsBackLayer, "arizona_mountains_back", 0.08, -19},
                            {kMountainsLayer, "arizona_mountains", 0.15, -18},
                            {kCloseLayer, "arizona_hills_close", 0.2, -17}};
    std::vector<SpriteDef> out;
    ParallaxDef sky{kSkyLayer, {}};
    SpriteDef skySprite;
    skySprite.name = "sky_1";
    skySprite.sheet = kWorldSheet;
    skySprite.sprite = "Miami_sky";
    skySprite.position = {240, 160};
    skySprite.z = -20;
    skySprite.layer = "background";
    skySprite.visible = false;  // the run's screen shows its own sky; this one only names the layer
    out.push_back(skySprite);
    sky.sprites.push_back({skySprite.name, {1, 1}});
    mLevel.parallaxes.push_back(sky);
    // Each layer covers all the ground it can show in a run, the intro's look at the finish
    // included, so it never has to wrap round.
    for (const Layer& l : layers) {
        ParallaxDef p{l.name, {}};
        const SheetSpriteInfo* info = findSheetSprite(l.sprite);
        const double w = info->width / 2.0;
        const double last = width * l.share + 3000;
        std::vector<SpriteDef> fog;
        int i = 0;
        for (double x = -1024 + w / 2; x < last + w; x += w, ++i) {
            SpriteDef s;
            s.name = std::string(l.name).substr(0, std::string(l.name).find("_parallax")) + "_" + std::to_string(i + 1);
            s.sheet = info->sheet;
            s.sprite = l.sprite;
            s.position = {x, 160};
            s.z = l.z;
            s.layer = "background";
            out.push_back(s);
            p.sprites.push_back({s.name, {1, 1}});
            if (std::string(l.name) == kCloseLayer) {
                // A haze over the foot of the near hills, as wide as each of them.
                SpriteDef f = s;
                f.name = "fog_" + std::to_string(i + 1);
                f.sheet = kArizonaSheet;
                f.sprite = kFogPicture;
                f.scale = {2, 1.2};
                f.z = l.z + 1;
                f.opacity = 120;
                fog.push_back(f);
            }
        }
        for (const SpriteDef& f : fog) {
            out.push_back(f);
            p.sprites.push_back({f.name, {1, 1}});
        }
        mLevel.parallaxes.push_back(p);
    }
    mLevel.sprites.insert(mLevel.sprites.begin(), out.begin(), out.end());
}

// Sprites the world makes by unique name while a run goes on.
void Builder::templates() {
    struct T {
        const char* name;
        int tag;
    };
    const T list[] = {{"dollar01", tag::kDollar},
                      {"exp_center", 0},
                      {"exp_particle", 0},
                      {"smoke_1", 0},
                      {"smoke_2", 0},
                      {"skidmarks2", 0},
                      {"cadillac1_crushed_scaled", tag::kWreckedCadillac},
                      {"station_wagon1_crushed", tag::kWreckedWagon},
                      {"dodge1_crushed", tag::kWreckedDodge},
                      {"boxi_osa5_scaled_light", 0},
                      {"boxi_osa3_scaled_light", 0}};
    for (const T& t : list) {
        const SheetSpriteInfo* info = findSheetSprite(t.name);
        SpriteDef s;
        s.name = t.name;
        s.tag = t.tag;
        s.sheet = info->sheet;
        s.sprite = t.name;
        s.isTemplate = true;
        s.z = 3;
        mLevel.sprites.push_back(s);
    }
}

void Builder::buildGarage() {
    double length = metres(40), back = metres(30);
    bool backdrop = false;
    for (const Section& s : mRecipe.sections) {
        Args a(s.command, mRecipe.file);
        if (s.command.word == "floor") {
            a.only({"back"});
            length = metres(a.positionalNumber(0));
            back = metres(a.number("back", 30));
        } else if (s.command.word == "backdrop") {
            a.only({});
            backdrop = true;
        } else {
            a.fail("a garage has 'floor' and 'backdrop'");
        }
        if (!s.objects.empty()) Args(s.objects.front(), mRecipe.file).fail("a garage holds no objects");
    }
    if (length < metres(14) || back < metres(10)) throw RecipeError{mRecipe.file + ": the garage floor is too short"};
    SpriteDef floor;
    floor.name = "garage_floor";
    floor.tag = tag::kGround;
    floor.terrain = true;
    floor.position = {-back, 0};
    const double total = back + length;
    // Walls at both ends keep a car the shop nudges from rolling away.
    floor.points = {{0, kWorldBottom},
                    {total, kWorldBottom},
                    {total, kStartGroundY + metres(6)},
                    {total - 16, kStartGroundY + metres(6)},
                    {total - 16, kStartGroundY},
                    {16, kStartGroundY},
                    {16, kStartGroundY + metres(6)},
                    {0, kStartGroundY + metres(6)}};
    floor.fill = kGarageFill;
    floor.edge = kGarageEdge;
    floor.edgeHeight = 16;
    floor.friction = 0.9;
    floor.z = -1;
    floor.layer = "ground";
    mLevel.sprites.push_back(floor);
    if (backdrop) {
        // The back wall stands on the floor behind the car; it is wider and taller than what the
        // shop's close view shows at any window shape.
        const SheetSpriteInfo* info = findSheetSprite("garage_backdrop");
        SpriteDef wall;
        wall.name = "garage_backdrop";
        wall.sheet = info->sheet;
        wall.sprite = info->name;
        wall.position = {kShadowStartX, kStartGroundY - 4 + info->height / 4.0};
        wall.z = -5;
        wall.layer = "backdrop";
        mLevel.sprites.insert(mLevel.sprites.begin(), wall);
    }
    SpriteDef shadow;
    shadow.name = "garage_car_shadow";
    shadow.tag = tag::kCarShadow;
    shadow.sheet = kWorldSheet;
    shadow.sprite = kShadowName;
    shadow.position = {kShadowStartX, kStartGroundY + 2};
    shadow.opacity = 200;
    mLevel.sprites.push_back(shadow);
    templates();
    mLevel.size = {total, 320};
}

LevelModel Builder::run() {
    if (mRecipe.garage) {
        buildGarage();
        return mLevel;
    }
    buildTrack();
    for (size_t i = 0; i < mRecipe.sections.size(); ++i) objects(mRecipe.sections[i], mSpans[i]);
    scatter();
    finishAndShadow();
    mLevel.size = {mEndX, 320};

    // Ground pieces: each a closed outline down to the world's floor.
    for (size_t i = 0; i < mPieces.size(); ++i) {
        const std::vector<Vec>& top = mPieces[i].top;
        SpriteDef g;
        g.name = next("ground_", 2);
        g.tag = tag::kGround;
        g.terrain = true;
        g.position = {top.front().x, 0};
        for (const Vec& p : top) g.points.push_back({p.x - top.front().x, p.y});
        g.points.push_back({top.back().x - top.front().x, kWorldBottom});
        g.points.push_back({0, kWorldBottom});
        g.fill = kGroundFill;
        g.edge = kGroundEdge;
        g.edgeHeight = 24;
        g.friction = 0.9;
        g.layer = "ground";
        if (g.points.size() > 4000) throw RecipeError{mRecipe.file + ": a piece of ground has too many points"};
        mLevel.sprites.push_back(g);
    }
    // Ramps, in the order the car meets them: the first is the jump the intro shows.
    std::sort(mRamps.begin(), mRamps.end(), [](const Ramp& l, const Ramp& r) { return l.x0 < r.x0; });
    for (const Ramp& r : mRamps) {
        SpriteDef j;
        j.name = next("jump_", 2);
        j.tag = tag::kJump;
        j.terrain = true;
        const Vec origin{(r.x0 + r.outline.back().x) / 2, r.outline.front().y};
        j.position = origin;
        for (const Vec& p : r.outline) j.points.push_back(p - origin);
        j.fill = kRockFill;
        j.edge = kRockEdge;
        j.edgeHeight = 16;
        j.friction = 0.9;
        j.z = -1;
        j.layer = "jumps";
        mLevel.sprites.push_back(j);
    }
    // Bridges: each plank rests on springs from the posts at its ends and is held along the road by
    // a rod (see kSpringsPerEnd). Driving over loads the springs well under what breaks them; a
    // hard landing overloads one end, its springs go together, and the plank no longer holds the
    // car. It then hangs from its other end.
    const SheetSpriteInfo* plankInfo = findSheetSprite("bridge_plank");
    const SheetSpriteInfo* postInfo = findSheetSprite("bridge_post");
    for (const Bridge& b : mBridges) {
        std::string base = next("bridge_", 2);
        auto postName = [&](int i) { return base + "_post_" + std::to_string(i); };
        std::vector<Vec> postCentres;
        for (int i = 0; i <= b.planks; ++i) {
            SpriteDef post;
            post.name = postName(i);
            post.sheet = postInfo->sheet;
            post.sprite = postInfo->name;
            const Vec top{b.x0 + i * kPlankLength, b.y - kPostTopDrop};
            post.position = {top.x, top.y - kPostHalfHeight * kPostScaleY};
            post.scale = {1, kPostScaleY};
            post.z = -2;
            post.layer = "bridges";
            FixtureDef f;
            f.shape = pictureBox(postInfo->width, postInfo->height, 4, 0, 20, postInfo->height);
            f.shape.friction = 1.0;
            // Posts only anchor the springs: a plank pressed onto one would carry the car past its
            // springs, and a car that breaks through falls past them.
            f.category = kPostCategory;
            f.mask = 0;
            post.fixtures = {f};
            mLevel.sprites.push_back(post);
            postCentres.push_back(post.position);
        }
        for (int i = 0; i < b.planks; ++i) {
            SpriteDef plank;
            plank.name = base + "_plank_" + std::to_string(i);
            plank.tag = tag::kGround;
            plank.sheet = plankInfo->sheet;
            plank.sprite = plankInfo->name;
            plank.position = {b.x0 + (i + 0.5) * kPlankLength, b.y - kPlankTopOffset};
            plank.z = 0;
            plank.layer = "bridges";
            FixtureDef f;
            f.shape = pictureBox(plankInfo->width, plankInfo->height, 1, 1, 63, 13);
            f.shape.density = kPlankDensity;
            f.shape.friction = 0.9;
            f.category = kPlankCategory;
            // Planks pass one another: a broken one falls without knocking its neighbours loose.
            f.mask = 0xFFFF & ~(kPlankCategory | kPostCategory);
            plank.fixtures = {f};
            mLevel.sprites.push_back(plank);
            // A joint from a point of the plank (from its centre) to a point of a post (level
            // coordinates); its rest length is the distance between them.
            auto join = [&](const std::string& name, int post, const Vec& onPlank, const Vec& onPost) {
                JointDef j;
                j.name = plank.name + "_" + name;
                j.spriteA = plank.name;
                j.spriteB = postName(post);
                j.anchorA = onPlank;
                j.anchorB = onPost - postCentres[post];
                j.length = (plank.position + onPlank - onPost).length();
                return j;
            };
            // Where the bridge meets the road the plank end is pinned to its post by two rods, so
            // there is no step onto the ground however the plank gives; every other end sits on
            // the springs.
            const bool pinnedEnd[2] = {i == 0, i == b.planks - 1};
            for (int end = 0; end < 2; ++end) {
                const double sign = end == 0 ? -1 : 1;
                const Vec onPlank{sign * (kPlankLength / 2 - kSpringInset), 0};
                const Vec at = plank.position + onPlank;
                const Vec below{at.x, at.y - kSpringLength};
                const std::string endName = end == 0 ? "left" : "right";
                if (pinnedEnd[end]) {
                    const Vec pinFrom[2] = {below, {at.x - sign * kRodLength, at.y}};
                    for (int k = 0; k < 2; ++k) {
                        JointDef rod = join(endName + "_pin_" + std::to_string(k), i + end, onPlank, pinFrom[k]);
                        rod.minLength = rod.maxLength = rod.length;
                        mLevel.joints.push_back(rod);
                    }
                    continue;
                }
                for (int k = 0; k < kSpringsPerEnd; ++k) {
                    JointDef j = join(endName + "_spring_" + std::to_string(k), i + end, onPlank, below);
                    j.tag = tag::kBreakableJoint;
                    j.minLength = 0;
                    j.maxLength = j.length * 2;
                    j.frequency = kSpringFrequency;
                    j.dampingRatio = kSpringDamping;
                    mLevel.joints.push_back(j);
                }
            }
            // The rod along the road, unless an end is pinned already.
            if (pinnedEnd[0] || pinnedEnd[1]) continue;
            const Vec leftEnd{-(kPlankLength / 2 - kSpringInset), 0};
            const Vec anchor{plank.position.x + leftEnd.x + kRodLength, plank.position.y};
            JointDef rod = join("rod", i, leftEnd, anchor);
            rod.minLength = rod.maxLength = rod.length;
            mLevel.joints.push_back(rod);
        }
    }
    for (const SpriteDef& s : mProps) mLevel.sprites.push_back(s);
    for (const SpriteDef& s : mDecor) mLevel.sprites.push_back(s);
    for (const SpriteDef& s : mCoins) mLevel.sprites.push_back(s);
    SpriteDef shadow;
    shadow.name = kShadowName;
    shadow.sheet = kWorldSheet;
    shadow.sprite = kShadowName;
    shadow.position = {kShadowStartX, kStartGroundY + 2};
    shadow.opacity = 200;  // z 0 after the ground and before the car: on the ground, under the car
    mLevel.sprites.push_back(shadow);
    templates();
    backgrounds();
    return mLevel;
}

}  // namespace

LevelModel buildLevel(const Recipe& recipe, std::vector<SectionStart>* starts) {
    Builder b(recipe);
    LevelModel level = b.run();
    if (starts) *starts = b.sectionStarts();
    return level;
}

}  // namespace levelgen
