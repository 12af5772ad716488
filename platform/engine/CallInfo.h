// What a named method receives: positional values and, for remote calls, who sent them.
#pragma once

#include <vector>

#include "platform/engine/Value.h"

namespace sf {

struct CallInfo {
    std::vector<Value> args;
    // Player number of the sender; 0 for local calls (invokes, UI bindings).
    int sender = 0;
    // Server time at which the sender sent it; 0 for local calls.
    double sentTime = 0;
};

}  // namespace sf
