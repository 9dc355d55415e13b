/*
 * Passes a joint's removal to its loader; without a loader nothing happens.
 */
#include "LoadedJoint.h"

#include "LevelLoader.h"

namespace levels {

void LoadedJoint::removeSelf() {
    if (mLoader) mLoader->removeJoint(this);
}

}  // namespace levels
