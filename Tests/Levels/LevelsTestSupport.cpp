/*
 * Stands up one level in the real engine and answers questions about it through Box2D queries. The
 * LoadedLevel constructor prepares the shared Director, loads the file and keeps the errors logged
 * meanwhile; castDown() and spritesIn() then hand a callback object to the world and use the
 * loader to map each body back to its sprite. The destructor resets the Director, so two levels
 * must not be alive at once. The remaining helpers run LevelGen through the shell and manage
 * temporary directories.
 */
#include "LevelsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Files.h"
#include "Support/ShellCommand.h"

namespace leveltests {
namespace {

engine::NullRenderer& renderer() {
    static engine::NullRenderer* r = new engine::NullRenderer();  // textures keep handles of it
    return *r;
}

class DownCast : public b2RayCastCallback {
public:
    DownCast(const levels::LevelLoader& loader, const std::vector<int>& tags) : mLoader(loader), mTags(tags) {}
    // Box2D reads the result as an order: -1 skips the fixture and a fraction cuts the ray there.
    // Each accepted hit is therefore at least as close as the last, and the final value of hit is
    // the nearest.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float fraction) override {
        levels::LoadedSprite* s = mLoader.spriteForBody(fixture->GetBody());
        if (!s) return -1;
        bool wanted = false;
        for (int t : mTags) wanted = wanted || s->getTag() == t;
        if (!wanted) return -1;  // not one of ours: go on as if it were not there
        hit = point;
        return fraction;  // keep looking for anything closer
    }
    std::optional<b2Vec2> hit;

private:
    const levels::LevelLoader& mLoader;
    std::vector<int> mTags;
};

class Overlap : public b2QueryCallback {
public:
    Overlap(const levels::LevelLoader& loader, const b2AABB& box) : mLoader(loader), mBox(box) {}
    bool ReportFixture(b2Fixture* fixture) override {
        for (int i = 0; i < fixture->GetShape()->GetChildCount(); ++i) {
            // QueryAABB compares enlarged boxes, so each child's own box is tested again. The
            // break lists a fixture once, however many of its children overlap.
            if (!b2TestOverlap(fixture->GetAABB(i), mBox)) continue;
            if (levels::LoadedSprite* s = mLoader.spriteForBody(fixture->GetBody())) found.push_back(s);
            break;
        }
        return true;
    }
    std::vector<levels::LoadedSprite*> found;

private:
    const levels::LevelLoader& mLoader;
    b2AABB mBox;
};

}  // namespace

std::string levelFile(int number) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Rallox2_arizona_level_%02d.plhs", number);
    return buf;
}

ErrorCatcher::ErrorCatcher() {
    mPrevious = engine::setLogSink([this](engine::LogPriority p, const std::string& line) {
        // Lines of other priorities are dropped, not passed on to the previous sink.
        if (p == engine::LogPriority::Error) mErrors.push_back(line);
    });
}

ErrorCatcher::~ErrorCatcher() {
    engine::setLogSink(mPrevious);
}

LoadedLevel::LoadedLevel(const std::string& file, float windowWidth, float windowHeight, bool physics) {
    engine::FileUtils::getInstance().setAssetRoot(RALLOX2_RESOURCES_DIR);
    engine::Director& director = engine::Director::getInstance();
    director.setRenderer(&renderer());
    director.setWinSize({windowWidth, windowHeight});
    mScene = engine::Scene::create();
    mLayer = engine::Layer::create();
    mScene->addChild(mLayer.get());
    director.runWithScene(mScene.get());
    // Created after the scene is up, so the lines caught come from loading the level.
    ErrorCatcher catcher;
    // Without physics the world stays null, and castDown(), startProbe() and spritesIn() must not
    // be called.
    if (physics) mWorld = std::make_unique<b2World>(b2Vec2(0, -10));
    mLoader = levels::LevelLoader::create(file);
    mLoader->dontStretchArt();
    mLoader->addObjectsToWorld(mWorld.get(), mLayer.get());
    engine::AutoreleasePool::instance().drain();
    mErrors = catcher.errors();
}

LoadedLevel::~LoadedLevel() {
    mLoader.reset();
    engine::AutoreleasePool::instance().drain();  // the loader goes before its world
    mWorld.reset();
    mLayer.reset();
    mScene.reset();
    engine::Director::getInstance().reset();
}

std::optional<b2Vec2> LoadedLevel::castDown(b2Vec2 from, float length, const std::vector<int>& tags) const {
    DownCast cast(*mLoader, tags);
    mWorld->RayCast(&cast, from, from - b2Vec2(0, length));
    return cast.hit;
}

std::optional<b2Vec2> LoadedLevel::startProbe(float probeHeight) const {
    b2Vec2 from(0.5f, probeHeight);
    // A jump wins even when ground lies higher in the same column.
    std::optional<b2Vec2> hit = castDown(from, 15, {JUMP});
    return hit ? hit : castDown(from, 15, {GROUND});
}

std::vector<levels::LoadedSprite*> LoadedLevel::spritesIn(const b2AABB& box) const {
    Overlap query(*mLoader, box);
    mWorld->QueryAABB(&query, box);
    return query.found;
}

std::optional<float> LoadedLevel::finishX() const {
    std::vector<levels::LoadedSprite*> f = mLoader->spritesWithTag(FINISH);
    if (f.empty()) return std::nullopt;
    return mLoader->pointsToMetres(f.front()->getPosition().x);
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string levelGenPath() {
    return std::string(RALLOX2_BINARY_DIR) + "/Tools/LevelGen/LevelGen";
}

std::string recipeDir() {
    return std::string(RALLOX2_SOURCE_DIR) + "/Resources/levels";
}

int runLevelGen(const std::string& arguments, std::string* output) {
    // The arguments reach the shell as written, and 2>&1 puts error text into the same output.
    std::string command = "'" + levelGenPath() + "' " + arguments + " 2>&1";
    const testsupport::CommandRun run = testsupport::runShellCommand(command);
    if (output) *output = run.out;
    return run.exitCode;
}

std::string makeTempDir() {
    char pattern[] = "/tmp/levels_test_XXXXXX";
    char* dir = ::mkdtemp(pattern);
    // An empty result means failure; removeDir() ignores it because it lacks the prefix.
    return dir ? dir : "";
}

void removeDir(const std::string& dir) {
    if (dir.rfind("/tmp/levels_test_", 0) != 0) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
}

}  // namespace leveltests
