// The live components of one type on active nodes, in creation order, kept by the world as
// components come and go and nodes are switched on and off, so that per-frame systems (the
// renderer, animation, sound, the UI) find theirs without scanning the world or allocating.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sf {

class Component;

class ComponentListBase {
public:
    virtual ~ComponentListBase() = default;
    // Adds the component if it is of the list's type; `serial` orders by creation.
    virtual void Insert(Component* c, uint64_t serial) = 0;
    virtual void Erase(uint64_t serial) = 0;

protected:
    static size_t NextTypeIndex() {
        static std::atomic<size_t> next{0};
        return next.fetch_add(1);
    }
};

template <typename T>
class ComponentList final : public ComponentListBase {
public:
    // One index per listed type, process-wide.
    static size_t TypeIndex() {
        static const size_t index = NextTypeIndex();
        return index;
    }
    const std::vector<T*>& items() const { return items_; }

    void Insert(Component* c, uint64_t serial) override {
        T* t = dynamic_cast<T*>(c);
        if (!t) return;
        auto at = std::lower_bound(serials_.begin(), serials_.end(), serial);
        if (at != serials_.end() && *at == serial) return;
        items_.insert(items_.begin() + (at - serials_.begin()), t);
        serials_.insert(at, serial);
    }
    void Erase(uint64_t serial) override {
        auto at = std::lower_bound(serials_.begin(), serials_.end(), serial);
        if (at == serials_.end() || *at != serial) return;
        items_.erase(items_.begin() + (at - serials_.begin()));
        serials_.erase(at);
    }

private:
    std::vector<T*> items_;
    std::vector<uint64_t> serials_;
};

}  // namespace sf
