#pragma once
// A running node and a frame clock for the action tests.
#include <gtest/gtest.h>

#include "Actions.h"
#include "Director.h"
#include "Node.h"

namespace actiontest {

constexpr float kFrame = 1.f / 60.f;

// Makes a node of type T that is in the running state, so its actions step.
template <class T = engine::Node>
engine::RefPtr<T> runningNode() {
    engine::RefPtr<T> n(engine::createAutoreleased<T>());
    n->onEnter();
    return n;
}

inline void frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance().getActionManager().update(dt);
}

inline void expectVec(const engine::Vec2& actual, const engine::Vec2& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override { node = runningNode(); }
    void TearDown() override {
        node.reset();
        engine::Director::getInstance().reset();
    }
    engine::RefPtr<engine::Node> node;
};

}  // namespace actiontest
