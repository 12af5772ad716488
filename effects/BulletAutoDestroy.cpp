// Timed removal (see BulletAutoDestroy.h).
#include "effects/BulletAutoDestroy.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

// timeOut is read once, here, so set it before Start.
void BulletAutoDestroy::Start() {
    context().world.Destroy(node(), timeOut);
}
