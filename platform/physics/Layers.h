// Layer masks: bit i stands for node layer i (0..31). Layer 2 is the one rays skip by default.
#pragma once

#include <cstdint>

namespace sf {

using LayerMask = uint32_t;

namespace Layers {
inline constexpr int kCount = 32;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr LayerMask kAll = 0xFFFFFFFFu;
// What ray, line and sphere casts test unless told otherwise.
inline constexpr LayerMask kDefaultRaycast = ~(1u << kIgnoreRaycast);
inline constexpr bool IsValid(int layer) {
    return layer >= 0 && layer < kCount;
}
inline constexpr LayerMask Bit(int layer) {
    return IsValid(layer) ? 1u << layer : 0u;
}
inline constexpr bool Contains(LayerMask mask, int layer) {
    return (mask & Bit(layer)) != 0;
}
}  // namespace Layers

// Whether casts report trigger colliders (hit boxes and zones are triggers, and shots hit them).
enum class TriggerQuery { Collide, Ignore };

}  // namespace sf
