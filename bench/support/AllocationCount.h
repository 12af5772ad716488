// Heap allocations made by this process, counted by the global operator new of the benches
// (linked into every bench program), so a bench can report allocations per frame.
#pragma once

#include <cstdint>

namespace sf::bench {

// Allocations since the program started.
uint64_t AllocationCount();

// Counts the allocations made between its construction and `Take()`.
class AllocationMeter {
public:
    AllocationMeter() : start_(AllocationCount()) {}
    uint64_t Take() const { return AllocationCount() - start_; }

private:
    uint64_t start_;
};

}  // namespace sf::bench
