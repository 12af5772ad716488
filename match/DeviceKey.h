// A key of the key table as a key of the device: letters and digits (the buy and chat keys).
#pragma once

#include <optional>

#include "core/GameSettings.h"
#include "platform/input/Input.h"

inline std::optional<sf::Key> DeviceKey(KeyCode code) {
    int c = static_cast<int>(code);
    if (code >= KeyCode::A && code <= KeyCode::Z)
        return static_cast<sf::Key>(static_cast<int>(sf::Key::A) + c -
                                    static_cast<int>(KeyCode::A));
    if (code >= KeyCode::Alpha0 && code <= KeyCode::Alpha9)
        return static_cast<sf::Key>(static_cast<int>(sf::Key::Alpha0) + c -
                                    static_cast<int>(KeyCode::Alpha0));
    return std::nullopt;
}
