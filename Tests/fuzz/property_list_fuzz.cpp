// Any bytes as an XML property list, and what parses on into a particle system the way the game
// builds its effects from them, stepped for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Ref.h"
#include "ParticleSystem.h"
#include "PropertyList.h"

namespace {

// Touches every value so a tree with a broken invariant shows up here, not later in the game.
size_t walk(const engine::PlistValue& v, int depth) {
    if (depth > engine::kMaxPlistDepth + 1) __builtin_trap();
    size_t n = 1;
    double number = 0;
    v.toNumber(number);
    (void)v.asBool(false);
    n += v.asString().size() + v.asData().size();
    if (v.isDict() && v.keys().size() != v.size()) __builtin_trap();
    for (size_t i = 0; i < v.size(); ++i) n += walk(v.at(i), depth + 1);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    engine::PlistValue root;
    std::string error;
    if (!engine::parsePropertyList(std::string(reinterpret_cast<const char*>(data), size), root, error)) return 0;
    walk(root, 0);
    if (!root.isDict()) return 0;
    if (engine::ParticleSystem* particles = engine::ParticleSystem::createWithDictionary(root, "fuzz.plist")) {
        particles->retain();
        for (int i = 0; i < 5; ++i) particles->update(1.f / 60.f);
        particles->release();
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
