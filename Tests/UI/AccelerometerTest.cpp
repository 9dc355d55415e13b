// Calibration and low-pass filtering of accelerometer samples.
#include "ScreenTestSupport.h"

using namespace uitest;

namespace {
using AccelerometerTest = ScreenFixture;

engine::Acceleration sample(double x, double y, double z) {
    engine::Acceleration a;
    a.x = x;
    a.y = y;
    a.z = z;
    a.timestamp = 42;
    return a;
}

// A second listener of the same samples, to see what the screen leaves in them.
class SampleTap : public engine::AccelerometerDelegate {
public:
    void didAccelerate(engine::Acceleration* s) override { last = *s; }
    engine::Acceleration last;
};
}  // namespace

TEST_F(AccelerometerTest, TenCalibrationSamplesThenTheFilteredEleventh) {
    JournalScreen* screen = addTopmost("game");
    screen->setAccelerometerEnabled(true);
    SampleTap tap;
    engine::Director::getInstance().getAccelerometerDispatcher().addDelegate(&tap);

    double bx = 0, by = 0, bz = 0;
    for (int i = 0; i < 10; ++i) {
        engine::Acceleration s = sample(0.1 * i, -0.2 + 0.05 * i, 0.9 + 0.01 * i);
        bx += s.x / 10;
        by += s.y / 10;
        bz += s.z / 10;
        engine::Director::getInstance().handleAcceleration(s);
    }
    EXPECT_TRUE(screen->samples.empty());

    const double sx = 0.8, sy = -0.6, sz = 0.3;
    engine::Director::getInstance().handleAcceleration(sample(sx, sy, sz));
    ASSERT_EQ(screen->samples.size(), 1u);
    const engine::Acceleration& got = screen->samples[0];
    EXPECT_NEAR(got.x, bx + 0.15 * ((sx - bx) - bx), 1e-6);
    EXPECT_NEAR(got.y, by + 0.15 * ((sy - by) - by), 1e-6);
    EXPECT_NEAR(got.z, bz, 1e-9);
    EXPECT_EQ(got.timestamp, 0);
    // The sample itself was calibrated in place for whoever hears it next.
    EXPECT_NEAR(tap.last.x, sx - bx, 1e-9);
    EXPECT_NEAR(tap.last.z, sz - bz, 1e-9);

    engine::Director::getInstance().getAccelerometerDispatcher().removeDelegate(&tap);
}

TEST_F(AccelerometerTest, TheFilterFactorCanBeChanged) {
    JournalScreen* screen = addTopmost("game");
    screen->setAccelerometerEnabled(true);
    screen->setAccelerationAlpha(1.f);
    EXPECT_EQ(screen->getAccelerationAlpha(), 1.f);
    for (int i = 0; i < 10; ++i) engine::Director::getInstance().handleAcceleration(sample(0.5, 0.5, 0.5));
    engine::Director::getInstance().handleAcceleration(sample(1.5, -0.5, 0.5));
    engine::Director::getInstance().handleAcceleration(sample(0.5, 0.5, 0.5));
    ASSERT_EQ(screen->samples.size(), 2u);
    // With a factor of one the filter follows each calibrated sample exactly.
    EXPECT_NEAR(screen->samples[0].x, 1.0, 1e-9);
    EXPECT_NEAR(screen->samples[0].y, -1.0, 1e-9);
    EXPECT_NEAR(screen->samples[1].x, 0.0, 1e-9);
}
