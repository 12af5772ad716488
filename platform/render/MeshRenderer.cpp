// Mesh renderer visibility (see MeshRenderer.h).
#include "platform/render/MeshRenderer.h"

#include "platform/engine/Node.h"

namespace sf {

bool MeshRenderer::drawn() const {
    return visible && mesh && alive() && enabled() && node()->activeInHierarchy();
}

}  // namespace sf
