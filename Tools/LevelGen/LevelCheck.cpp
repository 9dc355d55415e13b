/*
 * Checks a loaded level against the rules the game and its design need, and collects what it finds
 * as text problems and figures in a CheckReport. checkLevel goes from names and joints to required
 * pieces, the start, then the track itself; a garage stops after the start. Almost everything
 * along the track rests on trackSurface, sampled every few units: it finds the gaps, whose edges
 * then serve with the ramps as lips for the fire pits. A broken rule is noted and the checks go on
 * where they can, so one run reports many problems.
 */
#include "LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "Course.h"

namespace levelgen {
namespace {

constexpr double kScanStep = 4;              // design units between surface samples
constexpr double kEasyHeight = metres(1.6);  // coins up to here over the track are easy
constexpr double kFallLine = -metres(2);     // the car is lost 5 m below zero; the track stays above this
constexpr double kMaxMphNeeded = 56;
constexpr double kGapMargin = metres(0.5);  // the rear wheel clears the far edge, not the middle of the car
constexpr double kDropHeight = metres(12);
constexpr double kMinGap = metres(0.5);  // narrower openings are cracks a tire rolls over
// A burning tire burns until it is gone, so every fire pit lies under a flight: off a lip no
// further back than this, cleared at no more than this speed with the wheels this far above it.
constexpr double kFireLipReach = metres(40);
constexpr double kMaxFireMph = 44;
constexpr double kFireClearance = metres(0.4);

struct Lip {
    double x, y, angle;  // design units, radians up from the horizontal
};

// The slowest speed (mph) at which a car leaving 'lip' flies over everything from the lip to
// 'x1' and stays 'clearance' above [x0, x1] at 'top'; 0 when no speed up to 80 mph does.
double mphToFlyOver(const LevelFile& level, const Lip& lip, double x0, double x1, double top) {
    auto clears = [&](double mph) {
        // Miles per hour become metres per second and then design units, as does gravity at 10
        // m/s², so the path can be compared directly with the outlines.
        const double v = metres(mph * 0.44704), g = metres(10);
        const double vx = v * std::cos(lip.angle), vy = v * std::sin(lip.angle);
        // Starts half a metre out, because at the lip itself the path still touches the ground it
        // leaves.
        for (double x = lip.x + metres(0.5); x <= x1; x += kScanStep) {
            const double t = (x - lip.x) / vx;
            const double y = lip.y + vy * t - g * t * t / 2;
            std::optional<double> ground = trackSurface(level, x);
            if (ground && y < *ground) return false;
            if (x >= x0 && y < top + kFireClearance) return false;
        }
        return true;
    };
    if (!clears(80)) return 0;
    // Halving works because a faster car is higher at every x past the lip: it has had less time
    // to fall. hi is always a speed that clears, so the result is one that passed, at most 0.25
    // mph above the slowest.
    double lo = 5, hi = 80;
    while (hi - lo > 0.25) {
        const double mid = (lo + hi) / 2;
        (clears(mid) ? hi : lo) = mid;
    }
    return hi;
}

// Templates are left out here and in the other checks of placed pieces: they are not part of the
// course.
bool isTrack(const Item& it) {
    return !it.isTemplate && (it.tag == tag::kGround || it.tag == tag::kJump);
}

std::string metresText(double units) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m", toMetres(units));
    return buf;
}

// The start probe's height above the ground, per window and vehicle: the world casts 15 m down
// from (0.5 m, r × k × h).
std::vector<double> probeHeights(const WindowSize& w) {
    // At 720 high r is 2.25 and k is 1, giving 9.225, 7.875 and 9.7875 m. Windows up to 320 high
    // double the factor.
    const double r = w.height / 320.0;
    const double k = r <= 1 ? 2 : 1;
    return {r * k * 4.1, r * k * 3.5, r * k * 4.35};
}

// Highest hit among all placed solids with this tag. Unlike trackSurface it does not ask whether
// the car collides with them, and it looks no further down than length.
std::optional<double> castDown(const LevelFile& level, int tagWanted, Vec from, double length) {
    std::optional<double> best;
    for (const Item& it : level.items) {
        if (it.isTemplate || it.tag != tagWanted) continue;
        for (const Solid& s : it.solids) {
            std::optional<DownHit> hit = firstHitBelow(s.polygon, from, length);
            if (hit && (!best || hit->y > *best)) best = hit->y;
        }
    }
    return best;
}

}  // namespace

const std::vector<WindowSize>& checkedWindows() {
    static const std::vector<WindowSize> windows = {{1280, 720}, {1024, 768}};
    return windows;
}

// Highest edge of a ground or jump solid the car collides with at x, ignoring edges above 'below'.
// That limit lets a coin under a bridge be measured from the road beneath it. Empty when there is
// no such edge, which the scan in checkLevel reads as a hole.
std::optional<double> trackSurface(const LevelFile& level, double x, double below) {
    std::optional<double> best;
    for (const Item& it : level.items) {
        if (!isTrack(it)) continue;
        for (const Solid& s : it.solids) {
            if (!s.collidesWithCar()) continue;
            for (double y : verticalHits(s.polygon, x)) {
                if (y > below) continue;
                if (!best || y > *best) best = y;
                break;  // the hits are sorted from the top down
            }
        }
    }
    return best;
}

std::string CheckReport::summary() const {
    char buf[256];
    if (garage) return "garage";
    std::snprintf(buf, sizeof buf, "%.0f m, %d coins (%d easy), %d jumps, %zu gaps, %d bridges", lengthMetres, coins,
                  easyCoins, jumps, gaps.size(), bridges);
    std::string s = buf;
    double hardest = 0;
    // A gap that cannot be cleared at any speed carries 0 and so does not raise the figure.
    for (const GapReport& g : gaps) hardest = std::max(hardest, g.mphNeeded);
    if (!gaps.empty()) {
        std::snprintf(buf, sizeof buf, ", hardest gap %.0f mph", hardest);
        s += buf;
    }
    if (!fireMph.empty()) {
        const double fastest = *std::max_element(fireMph.begin(), fireMph.end());
        std::snprintf(buf, sizeof buf, ", %zu fire pits (flown over at %.0f mph)", fireMph.size(), fastest);
        s += buf;
    }
    return s;
}

CheckReport checkLevel(const LevelFile& level) {
    CheckReport report;
    // Puts the level's name before each message, so reports of several levels can be told apart.
    auto problem = [&](const std::string& what) { report.problems.push_back(level.baseName + ": " + what); };
    for (const std::string& p : level.problems) problem(p);
    // The file name alone decides this, and it switches off the checks for jumps, finish, layers,
    // gaps and coins.
    report.garage = level.baseName.find("garage") != std::string::npos;

    // Names: unique, known to the sheet, and what the world's break records expect.
    std::set<std::string> names;
    std::map<int, int> tagCount;
    for (const Item& it : level.items) {
        if (!names.insert(it.name).second) problem("the name \"" + it.name + "\" is used twice");
        if (!it.terrain && !it.known)
            problem("\"" + it.name + "\" shows \"" + it.sprite + "\", which sheet \"" + it.sheet + "\" does not have");
        if (it.terrain) {
            // Relies on each terrain item having at least one solid, with its outline first. The
            // crossing test runs only when the point count is within limits.
            const std::vector<Vec>& pts = it.solids.front().polygon;
            if (pts.size() < 3 || pts.size() > 4096)
                problem("terrain \"" + it.name + "\" has " + std::to_string(pts.size()) + " points (3 to 4096)");
            else if (outlineCrossesItself(pts))
                problem("terrain \"" + it.name + "\" crosses itself");
        }
        // Templates stay uncounted, so one cannot satisfy the checks for required pieces below.
        if (!it.isTemplate) ++tagCount[it.tag];
        // Matches only at the start of the name: "box12" passes for "box", "mybox" does not.
        auto prefix = [&](const char* p) { return it.name.rfind(p, 0) == 0; };
        if (!it.isTemplate && it.tag == tag::kBox && !prefix("box"))
            problem("box \"" + it.name + "\" must be named box...");
        if (!it.isTemplate && it.tag == tag::kWreckCadillac && !prefix("cadillac1_scaled"))
            problem("wreck \"" + it.name + "\" must be named cadillac1_scaled...");
        if (!it.isTemplate && it.tag == tag::kWreckWagon && !prefix("station_wagon1"))
            problem("wreck \"" + it.name + "\" must be named station_wagon1...");
        if (!it.isTemplate && it.tag == tag::kWreckDodge && !prefix("dodge1"))
            problem("wreck \"" + it.name + "\" must be named dodge1...");
        // The range test depends on the wreck tags being consecutive, from Cadillac to Dodge.
        if (!it.isTemplate &&
            (it.tag == tag::kBox || (it.tag >= tag::kWreckCadillac && it.tag <= tag::kWreckDodge) ||
             it.tag == tag::kShadowSurface) &&
            it.body == BodyKind::None)
            problem("\"" + it.name + "\" has no body, so the car can never touch it");
    }
    for (const JointItem& j : level.joints) {
        const Item* a = level.find(j.spriteA);
        const Item* b = level.find(j.spriteB);
        if (!a || !b || a->isTemplate || b->isTemplate) {
            problem("joint \"" + j.name + "\" joins a sprite that is not placed");
            // Either pointer may be null here, so the body checks below must not be reached.
            continue;
        }
        if (a->body == BodyKind::None || b->body == BodyKind::None)
            problem("joint \"" + j.name + "\" joins a sprite without a body");
        if (j.tag == tag::kBreakableJoint) {
            ++report.breakableJoints;
            // One moving side is enough: a plank may hang from a static post, but two fixed bodies
            // would have nothing to let go.
            if (a->body != BodyKind::Dynamic && b->body != BodyKind::Dynamic)
                problem("breakable joint \"" + j.name + "\" holds nothing that can move");
        }
    }

    // What every level carries.
    const bool hasShadow = level.find(kShadowName) || tagCount[tag::kCarShadow] > 0;
    if (!hasShadow) problem("no car shadow: neither \"dodge_shadow\" nor a sprite tagged 21");
    if (tagCount[tag::kGround] == 0) problem("no ground (tag 4)");
    const Item* finish = nullptr;
    if (!report.garage) {
        if (tagCount[tag::kJump] == 0) problem("no jump (tag 5) for the intro to show");
        report.jumps = tagCount[tag::kJump];
        int finishes = 0;
        for (const Item& it : level.items)
            if (!it.isTemplate && it.tag == tag::kFinish) {
                ++finishes;
                // With several finishes the last one is kept, and the later checks measure against
                // that one.
                finish = &it;
            }
        if (finishes != 1) problem(std::to_string(finishes) + " finish lines (tag 12); a level has one");
        if (finish && (finish->name != kFinishName || finish->sprite != kFinishName))
            problem("the finish must be the sprite \"finish2_512\" named \"finish2_512\"");
        if (!level.find(kShadowName)) problem("no \"dodge_shadow\"");
        for (const char* layer : {kSkyLayer, kMountainsLayer, kMountainsBackLayer, kCloseLayer}) {
            const ParallaxItem* p = level.parallax(layer);
            if (!p || p->sprites.empty()) {
                problem(std::string("no parallax layer \"") + layer + "\" with sprites");
                continue;
            }
            for (const std::string& s : p->sprites) {
                const Item* it = level.find(s);
                if (!it || it->isTemplate)
                    problem(std::string("parallax \"") + layer + "\" names \"" + s + "\", which is not placed");
            }
        }
        if (const ParallaxItem* close = level.parallax(kCloseLayer)) {
            bool fog = false;
            for (const std::string& s : close->sprites) {
                const Item* it = level.find(s);
                // Compares the picture the item shows, not its name, so a fog sprite may be called
                // anything. Names that are not placed were reported above and are passed over.
                fog = fog || (it && it->sprite == kFogPicture);
            }
            if (!fog) problem("the near layer has no \"fog2\" picture");
        }
    } else {
        // The shadow's name is enough for the general check above, but a garage needs the tag
        // itself.
        if (tagCount[tag::kCarShadow] == 0) problem("the garage needs a sprite tagged 21 for the car's shadow");
    }

    // The start: level ground from 0 to 12 m, found by the start probe at every window size, and
    // nothing in the way of the car's drop.
    std::optional<double> startY = trackSurface(level, 0);
    if (!startY) {
        problem("no ground at x = 0");
    } else {
        // Samples up to 384 units and allows half a unit of unevenness. It stops at the first bad
        // sample, so one slope gives one message.
        for (double x = 0; x <= kStartFlatEnd; x += kScanStep) {
            std::optional<double> y = trackSurface(level, x);
            if (!y || std::fabs(*y - *startY) > 0.5) {
                problem("the start is not level ground from 0 to 12 m (at " + metresText(x) + ")");
                break;
            }
        }
        // The probe below asks for jumps before ground, so a jump hidden underneath would be taken
        // for the start. The ray begins one unit above the ground at the probe's x, 16 units or
        // 0.5 m.
        if (castDown(level, tag::kJump, {16, *startY + 1}, 1e9)) problem("a jump lies under the start probe");
        for (const WindowSize& w : checkedWindows()) {
            const double r = w.height / 320.0;
            for (double h : probeHeights(w)) {
                Vec from{16, metres(h)};
                // At 1280 x 720 the middle height is 7.875 m, or 252 units. Over ground at 112 the
                // ray falls 140 units, well within its 480.
                std::optional<double> hit = castDown(level, tag::kJump, from, metres(15));
                if (!hit) hit = castDown(level, tag::kGround, from, metres(15));
                if (!hit || std::fabs(*hit - *startY) > 0.5) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "at %.0fx%.0f the start probe from %.2f m finds no start ground",
                                  w.width, w.height, h);
                    problem(buf);
                }
            }
            // 1280 x 0.25 / 2.25 is about 142 units and 1024 x 0.25 / 2.4 about 107, both short of
            // the 384 where the level start may end.
            double carX = w.width * 0.25 / r;
            if (carX > kStartFlatEnd) problem("the car starts beyond the level start ground");
        }
        Box drop;
        // One unit above the ground, so the level surface itself does not count as an obstacle.
        drop.add({0, *startY + 1});
        drop.add({kStartFlatEnd, *startY + kDropHeight});
        std::set<std::string> background;
        for (const ParallaxItem& p : level.parallaxes) background.insert(p.sprites.begin(), p.sprites.end());
        for (const Item& it : level.items) {
            if (it.isTemplate || background.count(it.name) || it.name == kShadowName || it.tag == tag::kCarShadow)
                continue;
            // Ground is tested by its points rather than its bounding box: a long piece that
            // climbs later has a box reaching over the start although its surface there is low.
            if (it.terrain && it.tag == tag::kGround) {
                for (const Vec& p : it.picture)
                    if (p.x > drop.x0 && p.x < drop.x1 && p.y > drop.y0 && p.y < drop.y1) {
                        problem("ground \"" + it.name + "\" reaches into the start drop");
                        break;
                    }
                continue;
            }
            // Only what the car can hit or touch counts: scenery and backdrops stand behind it.
            bool touchable = false;
            for (const Solid& sd : it.solids) touchable = touchable || sd.collidesWithCar() || sd.sensor;
            if (touchable && it.bounds().overlaps(drop)) problem("\"" + it.name + "\" is in the way of the start drop");
        }
    }
    if (report.garage) return report;

    // Along the track: gaps and how fast they must be taken, the fall line, the coins.
    const double finishX = finish ? finish->position.x : level.size.x;
    if (startY) report.lengthMetres = toMetres(finishX);
    bool inGap = false, hadGround = false;
    double gapStart = 0;
    for (double x = 0; x <= finishX; x += kScanStep) {
        std::optional<double> y = trackSurface(level, x);
        if (y && *y < kFallLine) {
            problem("the track at " + metresText(x) + " lies below the line where a car is lost");
            break;
        }
        // Missing ground before the first piece is no gap. The sample just before had ground, so
        // gapStart is the last x with a surface, and trackSurface finds it again when the lip is
        // measured.
        if (!y && !inGap && hadGround) {
            inGap = true;
            gapStart = x - kScanStep;
        }
        // With the edge at 400, ground again at 412 is 12 units on and a crack; at 416 it is 16
        // units, and a gap.
        if (y && inGap && x - gapStart < kMinGap) inGap = false;  // a crack between planks, not a gap
        if (y && inGap) {
            GapReport g;
            g.x0 = gapStart;
            g.x1 = x;
            // Take-off: height and angle of the last two metres before the edge.
            double lipY = *trackSurface(level, g.x0);
            std::optional<double> before = trackSurface(level, g.x0 - 32);
            // The slope is taken over the 32 units before the edge; with no ground there the lip
            // counts as flat.
            double angle = before ? std::atan2(lipY - *before, 32) : 0;
            double landY = *y;
            double d = toMetres(g.x1 - g.x0 + kGapMargin), rise = toMetres(landY - lipY);
            // Height the straight take-off line has over the far edge, which is all the car may
            // fall on the way. At zero or below no speed is enough, and the speed stays unset.
            double slack = d * std::tan(angle) - rise;
            if (slack > 0)
                g.mphNeeded = std::sqrt(10 * d * d / (2 * std::cos(angle) * std::cos(angle) * slack)) / 0.44704;
            char buf[200];
            if (g.mphNeeded == 0 || g.mphNeeded > kMaxMphNeeded) {
                std::snprintf(buf, sizeof buf, "the gap from %.1f m to %.1f m cannot be cleared (%s)", toMetres(g.x0),
                              toMetres(g.x1),
                              g.mphNeeded == 0 ? "its far side is too high" : "it needs more than 56 mph");
                problem(buf);
            }
            // Gaps that failed are kept too, since their edges still serve as lips below.
            report.gaps.push_back(g);
            inGap = false;
        }
        hadGround = hadGround || y.has_value();
    }
    // Fire pits: under the flight off a gap's edge or a ramp's lip just before them.
    std::vector<Lip> lips;
    for (const GapReport& g : report.gaps) {
        const double y = *trackSurface(level, g.x0);
        std::optional<double> before = trackSurface(level, g.x0 - 32);
        lips.push_back({g.x0, y, before ? std::atan2(y - *before, 32) : 0});
    }
    for (const Item& it : level.items) {
        if (it.isTemplate || it.tag != tag::kJump) continue;
        // A ramp's lip is its highest corner, the first one if several are level. A jump without
        // corners keeps the start value and is skipped.
        Vec top{0, -1e300};
        for (const Solid& sd : it.solids)
            for (const Vec& p : sd.polygon)
                if (p.y > top.y) top = p;
        if (top.y < -1e299) continue;
        std::optional<double> before = trackSurface(level, top.x - 32);
        lips.push_back({top.x, top.y, before ? std::atan2(top.y - *before, 32) : 0});
    }
    for (const Item& it : level.items) {
        if (it.isTemplate || it.tag != tag::kFire) continue;
        bool burns = false;
        for (const Solid& sd : it.solids) burns = burns || sd.sensor || sd.collidesWithCar();
        if (!burns) continue;  // a barrel beside the road
        const Box b = it.bounds();
        double best = 0;
        for (const Lip& lip : lips) {
            // A lip must lie at or before the pit's left edge and within 40 m of it.
            if (lip.x > b.x0 || b.x0 - lip.x > kFireLipReach) continue;
            const double mph = mphToFlyOver(level, lip, b.x0, b.x1, b.y1);
            // The easiest lip counts, so one good take-off is enough. A result of 0 means no speed
            // worked and must not win as the smallest.
            if (mph > 0 && (best == 0 || mph < best)) best = mph;
        }
        // Pits without a flight go in as 0, so the list's size is still the number of burning
        // pits.
        report.fireMph.push_back(best);
        if (best == 0 || best > kMaxFireMph) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "the fire pit \"%s\" at %.1f m %s", it.name.c_str(), toMetres(b.x0),
                          best == 0 ? "lies under no flight: a car has to drive through it"
                                    : "needs more than 44 mph to fly over");
            problem(buf);
        }
    }
    if (finish) {
        std::optional<double> under = trackSurface(level, finishX);
        const double bottom = finish->bounds().y0;
        // Four units, an eighth of a metre, are allowed between the flag's lower edge and the
        // track.
        if (!under || std::fabs(bottom - *under) > 4) problem("the finish flag does not stand on the ground");
        if (!trackSurface(level, finishX + metres(10))) problem("the ground ends within 10 m after the finish");
        std::set<std::string> background;
        for (const ParallaxItem& p : level.parallaxes) background.insert(p.sprites.begin(), p.sprites.end());
        for (const Item& it : level.items) {
            // Backgrounds and ground terrain may run on past the finish; the ground even has to,
            // by the check just above.
            if (it.isTemplate || &it == finish || background.count(it.name) || (it.terrain && it.tag == tag::kGround))
                continue;
            if (it.bounds().x1 >= finishX) problem("\"" + it.name + "\" lies beyond the finish");
        }
    }
    for (const Item& it : level.items) {
        if (it.isTemplate || it.tag != tag::kDollar) continue;
        ++report.coins;
        for (const Item& other : level.items) {
            if (other.isTemplate || other.body != BodyKind::Static || other.tag == tag::kDollar) continue;
            // Only the coin's centre is tested, so one that merely overlaps a surface passes.
            for (const Solid& s : other.solids)
                if (s.collidesWithCar() && pointInPolygon(it.position, s.polygon))
                    problem("coin \"" + it.name + "\" is buried in \"" + other.name + "\"");
        }
        std::optional<double> ground = trackSurface(level, it.position.x, it.position.y);
        // Heights are taken from the nearest track below the coin. Over a gap there is none, so
        // such a coin counts in the total but is neither easy nor out of reach.
        if (ground && it.position.y - *ground <= kEasyHeight) ++report.easyCoins;
        if (ground && it.position.y - *ground > metres(10)) problem("coin \"" + it.name + "\" floats out of reach");
    }
    if (report.coins < 20 || report.coins > 60) problem(std::to_string(report.coins) + " coins; a level has 20 to 60");
    // Keeps the share from dividing by zero. 24 easy coins of 40 give 0.6 and pass; 12 of 40 give
    // 0.3 and are reported.
    if (report.coins > 0) {
        double easy = static_cast<double>(report.easyCoins) / report.coins;
        if (easy < 0.45 || easy > 0.8)
            problem(std::to_string(report.easyCoins) + " of " + std::to_string(report.coins) +
                    " coins are easy; about 60 % should be");
    }
    std::set<std::string> bridges;
    for (const JointItem& j : level.joints)
        if (j.tag == tag::kBreakableJoint) bridges.insert(j.spriteA.substr(0, j.spriteA.find("_plank")));
    report.bridges = static_cast<int>(bridges.size());
    return report;
}

}  // namespace levelgen
