// Shader programs, the texture and sprite-frame caches, background loading and a lost context.
#include <chrono>
#include <thread>

#include "RenderTestSupport.h"
#include "RenderTexture.h"

using namespace engine;
using namespace rendertest;

namespace {

// Drives the renderer, the caches and the Director with real frames and judges them by pixels read
// back from the offscreen window. Most tests write a small PNG or build a solid picture, put
// sprites in the fixture's scene, draw a frame and look for the expected colour. Background loads
// deliver their callbacks from the frame loop, so those tests must keep drawing until the results
// arrive. The remaining checks cover log lines, cache contents and what survives a lost context.
const char kTintFragment[] = R"(varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * u_tint; }
)";

// Sets its program's tint just before it draws, as shader sprites do.
class TintSprite : public Sprite {
public:
    static TintSprite* create(Texture2D* t, ProgramHandle p, Color4F tint) {
        auto* s = createAutoreleased<TintSprite>();
        s->setTexture(t);
        s->setShaderProgram(p);
        s->mTint = tint;
        return s;
    }
    void draw(RenderContext& ctx, const AffineTransform& toWorld) override {
        float v[4] = {mTint.r, mTint.g, mTint.b, mTint.a};
        // The uniform belongs to the program, which several sprites may share, so it has to be set
        // before the base class submits this sprite.
        ctx.renderer->setUniform(mProgram, "u_tint", v, 4);
        Sprite::draw(ctx, toWorld);
    }

private:
    Color4F mTint;
};

std::string writeTempPng(const std::string& name, const Image& img) {
    std::string path = ::testing::TempDir() + "rendercache_" + name;
    EXPECT_TRUE(writePngFile(path, img));
    return path;
}

class ProgramAndCacheTest : public RenderTest {
protected:
    // Runs frames until 'done' holds; the worker thread needs real time to decode.
    bool framesUntil(const std::function<bool()>& done) {
        // The bound makes a load that never finishes fail the test instead of hanging it: 5000
        // rounds with a sleep of 1 ms each is at least about five seconds. The second check avoids
        // sleeping once the frame has delivered the result.
        for (int i = 0; i < 5000 && !done(); ++i) {
            Director::getInstance().drawFrame(1.f / 60.f);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

}  // namespace

TEST_F(ProgramAndCacheTest, UniformsChangeBetweenDrawsOfOneProgram) {
    // An empty vertex source still gives a working program; kTintFragment relies on the varyings
    // that come with it.
    ProgramHandle p = mRenderer->createProgram("", kTintFragment, "tint");
    ASSERT_NE(p, 0u);
    RefPtr<Texture2D> white(texture(solidImage(20, 20, {255, 255, 255, 255})));
    TintSprite* a = TintSprite::create(white.get(), p, {1, 0, 0, 1});
    TintSprite* b = TintSprite::create(white.get(), p, {0, 0, 1, 1});
    a->setPosition(100, 100);
    b->setPosition(200, 100);
    mScene->addChild(a);
    mScene->addChild(b);
    // White texels times the tint give the tint itself, so each sprite shows the value set in its
    // own draw. If the second value replaced the first before drawing, both would come out blue.
    Image img = drawAndRead();
    EXPECT_TRUE(near(pixelAt(img, 100, 100), kRed));
    EXPECT_TRUE(near(pixelAt(img, 200, 100), kBlue));
    // Same texture, program and blend, but the uniform change had to split them.
    EXPECT_EQ(mRenderer->lastFrameStats().drawCalls, 2u);
}

TEST_F(ProgramAndCacheTest, CustomVertexProgramAndExtraTextureUnit) {
    const char vs[] = R"(attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
uniform vec2 u_offset;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * (a_position + vec4(u_offset, 0.0, 0.0));
    v_texCoord = a_texCoord;
}
)";
    const char fs[] = R"(varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_second;
void main() { gl_FragColor = texture2D(u_second, v_texCoord) + 0.0 * texture2D(u_texture, v_texCoord); }
)";
    ProgramHandle p = mRenderer->createProgram(vs, fs, "offset and second texture");
    ASSERT_NE(p, 0u);
    RefPtr<Texture2D> red(texture(solidImage(10, 10, {255, 0, 0, 255})));
    RefPtr<Texture2D> green(texture(solidImage(10, 10, {0, 255, 0, 255})));
    // The shader adds this before the matrix is applied, so it is in scene units: a sprite at x =
    // 10 lands at 110.
    float offset[2] = {100, 0};
    mRenderer->setUniform(p, "u_offset", offset, 2);
    // The shader takes its colour from this texture and multiplies the sprite's own red one by
    // zero. Red on screen would therefore mean the second unit was not used.
    mRenderer->setUniformTexture(p, "u_second", 1, green->getHandle());
    Sprite* s = Sprite::createWithTexture(red.get());
    s->setShaderProgram(p);
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 10);
    mScene->addChild(s);
    Image img = drawAndRead();
    PixelBox g = findColor(img, kGreen);
    // All 10 x 10 pixels must be green, which shows that the sprite was moved and not stretched or
    // clipped.
    EXPECT_EQ(g.count, 100);
    EXPECT_EQ(g.minX, 110);
    EXPECT_TRUE(findColor(img, kRed).empty());
}

TEST_F(ProgramAndCacheTest, BrokenProgramsReturnNoneAndLogTheCompilerMessage) {
    struct Case {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* stage;
    } cases[] = {
        {"bad fragment", "", "void main() { gl_FragColor = undefinedThing; }", "fragment shader does not compile"},
        {"bad vertex", "void main() { gl_Position = nope; }", "void main() { gl_FragColor = vec4(1.0); }",
         "vertex shader does not compile"},
        {"mismatched varying", "", "varying vec3 v_missing;\nvoid main() { gl_FragColor = vec4(v_missing, 1.0); }",
         "does not link"},
    };
    // The last case has two stages that compile separately, but the fragment stage reads a varying
    // that the vertex stage does not write, so the failure appears only at linking. Each failure
    // returns handle 0 and logs a single line with the program's name and the stage.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(mRenderer->createProgram(c.vertex, c.fragment, c.name), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.stage), std::string::npos) << log.lines()[0];
    }
}

TEST_F(ProgramAndCacheTest, TextureCacheKeepsOneTexturePerNameUntilRemoved) {
    std::string path = writeTempPng("sync.png", solidImage(6, 4, {0, 255, 0, 255}));
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* t = cache.addImage(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 6);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    EXPECT_NE(t->getHandle(), 0u);
    // A repeated load returns the same pointer, and the size below stays at 1.
    EXPECT_EQ(cache.addImage(path), t);
    EXPECT_EQ(cache.textureForKey(path), t);
    EXPECT_EQ(cache.size(), 1u);

    // A sprite keeps its texture alive after the cache lets go.
    RefPtr<Sprite> s(Sprite::create(path));
    ASSERT_TRUE(s);
    cache.removeTextureForKey(path);
    EXPECT_EQ(cache.textureForKey(path), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 6);
    // After removal the name is loaded from the file again as a new entry. That entry is then
    // dropped by pointer instead of by name, leaving the cache empty.
    Texture2D* again = cache.addImage(path);
    ASSERT_NE(again, nullptr);
    cache.removeTexture(again);
    EXPECT_EQ(cache.size(), 0u);

    std::string missing = ::testing::TempDir() + "rendercache_missing.png";
    LogCapture log;
    // A failed load is not remembered: the cache call and the sprite call each try the file and
    // each log a line.
    EXPECT_EQ(cache.addImage(missing), nullptr);
    EXPECT_EQ(Sprite::create(missing), nullptr);
    EXPECT_EQ(log.countContaining(missing), 2u);  // one line per attempt
    EXPECT_EQ(log.lines().size(), 2u);
    std::remove(path.c_str());
}

TEST_F(ProgramAndCacheTest, BackgroundLoadFinishesOnTheMainThreadInAFrame) {
    std::string path = writeTempPng("async.png", solidImage(16, 8, {0, 0, 255, 255}));
    std::string missing = ::testing::TempDir() + "rendercache_async_missing.png";
    const std::thread::id mainThread = std::this_thread::get_id();
    struct Result {
        bool called = false;
        bool onMain = false;
        Texture2D* texture = nullptr;
    } first, second, absent;
    auto recorder = [&](Result& r) {
        // The callback writes into a Result local to the test, so the test has to wait for the
        // callbacks before those objects go out of scope. The thread id is copied, to be compared
        // with the thread the callback runs on.
        return [&r, mainThread](Texture2D* t) {
            r.called = true;
            r.onMain = std::this_thread::get_id() == mainThread;
            r.texture = t;
        };
    };
    LogCapture log;
    TextureCache& cache = TextureCache::getInstance();
    cache.addImageAsync(path, recorder(first));
    cache.addImageAsync(path, recorder(second));
    cache.addImageAsync(missing, recorder(absent));
    EXPECT_FALSE(first.called);
    // Three requests but two pending loads: both requests for the same path share one.
    EXPECT_EQ(cache.pendingAsyncCount(), 2u);

    // All three callbacks must arrive, including the one for the missing file, which reports null
    // instead of staying silent.
    ASSERT_TRUE(framesUntil([&] { return first.called && second.called && absent.called; }));
    EXPECT_TRUE(first.onMain);
    EXPECT_TRUE(second.onMain);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(second.texture, first.texture);
    EXPECT_EQ(cache.textureForKey(path), first.texture);
    EXPECT_EQ(first.texture->getPixelsWide(), 16);
    EXPECT_EQ(absent.texture, nullptr);
    EXPECT_EQ(log.countContaining(missing), 1u);
    EXPECT_EQ(cache.pendingAsyncCount(), 0u);

    // Uploaded on the main thread's context: it draws.
    Sprite* s = Sprite::createWithTexture(first.texture);
    s->setPosition(160, 120);
    mScene->addChild(s);
    Image img = drawAndRead();
    EXPECT_EQ(findColor(img, kBlue).count, 16 * 8);

    // A name already cached still completes from the frame loop, not inside the call.
    Result cached;
    cache.addImageAsync(path, recorder(cached));
    EXPECT_FALSE(cached.called);
    // There is nothing to decode, so a single frame is enough.
    Director::getInstance().drawFrame(1.f / 60.f);
    EXPECT_TRUE(cached.called);
    EXPECT_EQ(cached.texture, first.texture);
    std::remove(path.c_str());
}

TEST_F(ProgramAndCacheTest, SpriteFramesAreFoundByName) {
    RefPtr<Texture2D> tex(texture(quartersImage(40, 40)));
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // The rectangle counts from the top left of the picture: x 0 to 19 and rows 20 to 39 are the
    // blue quarter, 20 x 20 = 400 pixels.
    frames.addSpriteFrame(SpriteFrame::create(tex.get(), Rect(0, 20, 20, 20)), "blue.png");
    Sprite* s = Sprite::createWithSpriteFrameName("blue.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(160, 120);
    mScene->addChild(s);
    Image img = drawAndRead();
    EXPECT_EQ(findColor(img, kBlue).count, 400);

    LogCapture log;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("nope.png"), std::string::npos);
    // Frames are removed by the texture they belong to, so the name must no longer be found.
    frames.removeSpriteFramesFromTexture(tex.get());
    EXPECT_EQ(frames.spriteFrameByName("blue.png"), nullptr);
}

TEST_F(ProgramAndCacheTest, EverythingComesBackAfterTheContextIsLost) {
    std::string path = writeTempPng("lost.png", solidImage(20, 20, {255, 0, 0, 255}));
    Texture2D* fromFile = TextureCache::getInstance().addImage(path);
    ASSERT_NE(fromFile, nullptr);
    // The second argument keeps a copy of the pixels, which reload needs because this texture has
    // no file behind it. The texture made by addImage is restored from the cache instead.
    RefPtr<Texture2D> kept(Texture2D::createWithImage(solidImage(20, 20, {0, 255, 0, 255}), true));
    ProgramHandle p = mRenderer->createProgram("", kTintFragment, "tint");
    ASSERT_NE(p, 0u);
    RefPtr<Texture2D> white(Texture2D::createWithImage(solidImage(20, 20, {255, 255, 255, 255}), true));
    // Set once: the value must survive the rebuilt program.
    const float blue[4] = {0, 0, 1, 1};
    mRenderer->setUniform(p, "u_tint", blue, 4);

    Sprite* a = Sprite::createWithTexture(fromFile);
    a->setPosition(50, 50);
    Sprite* b = Sprite::createWithTexture(kept.get());
    b->setPosition(100, 50);
    Sprite* c = Sprite::createWithTexture(white.get());
    c->setShaderProgram(p);
    c->setPosition(150, 50);
    mScene->addChild(a);
    mScene->addChild(b);
    mScene->addChild(c);
    // Checking the picture before the loss ensures that a later mismatch comes from the restore
    // and not from the setup.
    Image before = drawAndRead();
    ASSERT_TRUE(near(pixelAt(before, 50, 50), kRed));
    ASSERT_TRUE(near(pixelAt(before, 150, 50), kBlue));

    loseAndRestoreContext();
    // A failed assertion inside the helper only returns from the helper, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    // The helper re-uploads only the textures in the cache; these two live outside it and are
    // reloaded by hand before the next frame.
    EXPECT_TRUE(kept->reload());
    EXPECT_TRUE(white->reload());
    // A picture with neither a file nor a kept copy cannot come back.
    RefPtr<Texture2D> plain(texture(solidImage(4, 4, {255, 255, 255, 255})));
    EXPECT_FALSE(plain->reload());

    Image after = drawAndRead();
    EXPECT_TRUE(near(pixelAt(after, 50, 50), kRed));
    EXPECT_TRUE(near(pixelAt(after, 100, 50), kGreen));
    EXPECT_TRUE(near(pixelAt(after, 150, 50), kBlue));
    // The handles the nodes hold did not change.
    EXPECT_EQ(a->getTexture(), fromFile);
    // The engine handle is a stable number that the renderer maps to a GL name. After the restore
    // it must map to a real texture again.
    EXPECT_NE(mRenderer->glTextureName(fromFile->getHandle()), 0u);
    std::remove(path.c_str());
}

TEST_F(ProgramAndCacheTest, SeveralPicturesAtOnceLoadAsOneByOneWould) {
    // Half-transparent, so the premultiplying done on the decoding threads shows in the pixels.
    const Image translucent = solidImage(8, 6, {200, 100, 40, 128});
    const std::string a = writeTempPng("batch_a.png", translucent);
    const std::string b = writeTempPng("batch_b.png", solidImage(5, 7, {0, 0, 255, 255}));
    // Same pixels as the first picture under another name, so the cache has to load it separately
    // and cannot return the batch's texture.
    const std::string single = writeTempPng("batch_single.png", translucent);
    const std::string cachedBefore = writeTempPng("batch_cached.png", solidImage(3, 3, {0, 255, 0, 255}));
    const std::string missing = ::testing::TempDir() + "rendercache_batch_missing.png";
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* already = cache.addImage(cachedBefore);
    ASSERT_NE(already, nullptr);

    LogCapture log;
    // The list mixes two new files, a missing one, a repeat and a name already cached. Results
    // keep the order of the request: a failure leaves null in its place and a repeat gives the
    // same pointer twice.
    const std::vector<Texture2D*> got = cache.addImages({a, b, missing, a, cachedBefore});
    Texture2D* ta = cache.textureForKey(a);
    Texture2D* tb = cache.textureForKey(b);
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(got, (std::vector<Texture2D*>{ta, tb, nullptr, ta, already}));
    EXPECT_EQ(ta->getPixelsWide(), 8);
    EXPECT_EQ(ta->getPixelsHigh(), 6);
    EXPECT_EQ(tb->getPixelsWide(), 5);
    EXPECT_EQ(tb->getPixelsHigh(), 7);
    EXPECT_EQ(cache.textureForKey(cachedBefore), already);
    EXPECT_EQ(cache.textureForKey(missing), nullptr);
    // Only the two new pictures and the one cached earlier count; the repeat and the missing file
    // add no entry.
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(log.countContaining(missing), 1u);  // the same one line a single load writes
    EXPECT_EQ(log.lines().size(), 1u);

    // The batch's texture draws exactly like the same picture loaded on its own.
    auto drawn = [&](Texture2D* t) {
        // Clearing the scene leaves one sprite at the same spot in each frame, so the two frames
        // can be compared byte for byte.
        mScene->removeAllChildren();
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(160, 120);
        mScene->addChild(s);
        return drawAndRead();
    };
    const Image fromBatch = drawn(ta);
    const Image fromSingle = drawn(cache.addImage(single));
    EXPECT_EQ(fromBatch.rgba, fromSingle.rgba);
    // Premultiplied once, blended over the black clear: half of each channel, on all 8 x 6 pixels.
    EXPECT_EQ(findColor(fromBatch, Rgba{100, 50, 20, 255}).count, 8 * 6);
    for (const std::string& p : {a, b, single, cachedBefore}) std::remove(p.c_str());
}
