// The object graph of a stream (see NrbfValue.h).
#include "platform/nrbf/NrbfValue.h"

namespace sf::nrbf {

const Value* Object::Find(std::string_view name) const {
    for (const Member& m : members)
        if (m.name == name) return &m.value;
    return nullptr;
}

}  // namespace sf::nrbf
