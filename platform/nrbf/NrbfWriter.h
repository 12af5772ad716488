// Writes an object graph as one [MS-NRBF] stream: header, library records before their first
// use, class records with member types (later instances of a class reuse its metadata through
// ClassWithId records), value-type objects in place, reference-type objects and arrays after
// the root in the order they were first referenced, runs of nulls folded, and the end record.
#pragma once

#include <string>

#include "platform/nrbf/NrbfValue.h"

namespace sf::nrbf {

// False (with a message) when the graph cannot be written, e.g. an array item that does not
// match its element type or value types nested without end.
bool Write(const Object& root, std::string& out, std::string* error = nullptr);

}  // namespace sf::nrbf
