// Base of everything that lives in a context's world (nodes and components), and Ref<T>, the
// handle that reads absent as soon as its object is destroyed. Memory of a destroyed object is
// kept until the end of the frame, so raw pointers held within one frame stay safe to touch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sf {

class Context;

class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Context& context() const { return *context_; }
    // False from the moment Destroy is called on it (or on a parent).
    bool alive() const { return !destroyed_; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

protected:
    Object() = default;

private:
    friend class ObjectRegistry;
    friend class World;
    Context* context_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool destroyed_ = false;
};

// Owns every object of one context, indexed by slot; a slot's generation changes when its
// object is destroyed, which is what makes old handles read absent.
class ObjectRegistry {
public:
    explicit ObjectRegistry(Context& context) : context_(context) {}
    ~ObjectRegistry();

    template <typename T>
    T* Adopt(std::unique_ptr<T> object) {
        T* raw = object.get();
        AdoptObject(std::move(object));
        return raw;
    }
    Object* Resolve(uint32_t slot, uint32_t generation) const {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object.get() : nullptr;
    }
    // Marks the object destroyed and moves its memory to the graveyard.
    void Retire(Object* object);
    // Frees the graveyard: called once at the end of each frame.
    void FreeRetired();
    size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    void AdoptObject(std::unique_ptr<Object> object);
    struct Slot {
        std::unique_ptr<Object> object;
        uint32_t generation = 1;
    };
    Context& context_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<std::unique_ptr<Object>> graveyard_;
};

// A weak handle: Get() is nullptr once the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
        if (object && object->alive()) {
            context_ = &object->context();
            slot_ = object->slot();
            generation_ = object->generation();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Ref(); }

private:
    Context* context_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

Object* ResolveObject(const Context* context, uint32_t slot, uint32_t generation);

template <typename T>
T* Ref<T>::Get() const {
    if (!context_) return nullptr;
    return static_cast<T*>(ResolveObject(context_, slot_, generation_));
}

}  // namespace sf
