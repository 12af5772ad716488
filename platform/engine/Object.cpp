// Object ownership and handles (see Object.h).
#include "platform/engine/Object.h"

namespace sf {

ObjectRegistry::~ObjectRegistry() {
    graveyard_.clear();
    // Children and components refer to each other by raw pointer; nothing runs here, so the
    // order of destruction does not matter.
    slots_.clear();
}

void ObjectRegistry::AdoptObject(std::unique_ptr<Object> object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    object->context_ = &context_;
    object->slot_ = index;
    object->generation_ = slot.generation;
    slot.object = std::move(object);
}

void ObjectRegistry::Retire(Object* object) {
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    Slot& slot = slots_[object->slot_];
    graveyard_.push_back(std::move(slot.object));
    ++slot.generation;
    free_.push_back(object->slot_);
}

void ObjectRegistry::FreeRetired() {
    graveyard_.clear();
}

}  // namespace sf
