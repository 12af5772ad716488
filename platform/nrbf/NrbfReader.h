// Reads one [MS-NRBF] stream into an object graph. Every construct a conforming writer may use
// for plain data is accepted: class records with and without member types, ClassWithId records
// that reuse earlier metadata, string records and references to them, references to objects
// that come later, the three null records, library records anywhere before their use, and
// bytes after the end record. Remoting calls, multi-dimensional arrays, Char and Decimal are
// refused. The input is untrusted: lengths and counts are bounded, object ids must be unique,
// references must resolve and the graph must have no cycles. Every byte the graph and the
// reader's own tables take is charged to a memory budget before it is taken, so no stream
// can make the reader use more than that budget, however its records multiply.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/nrbf/NrbfValue.h"

namespace sf::nrbf {

struct ReaderLimits {
    size_t maxInputBytes = 16u << 20;
    size_t maxStringBytes = 64u << 10;
    // Strings handed out, counting every reference to a string record again.
    size_t maxTotalStringBytes = 8u << 20;
    int32_t maxMembers = 1024;
    // Items over all arrays (runs of nulls included).
    size_t maxTotalArrayItems = 1u << 18;
    size_t maxRecords = 1u << 18;
    // Nesting of records in place and of resolved references.
    int maxDepth = 48;
    // Memory for the graph, its strings and the reader's tables, counted as it is taken.
    size_t maxMemoryBytes = 32u << 20;
};

struct ReadResult {
    // The root value (a class instance for any real stream); meaningful when ok.
    Value root;
    bool ok = false;
    // What was wrong and where ("offset 12: ..."), when not ok.
    std::string error;
    // The memory charged to the budget, up to the end or the failure.
    size_t memoryCharged = 0;
};

ReadResult Read(std::string_view bytes, const ReaderLimits& limits = {});

}  // namespace sf::nrbf
