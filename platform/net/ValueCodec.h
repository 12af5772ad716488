// The compact binary form of sf::Value: one tag byte, then the payload (variable-length ints,
// raw IEEE floats, length-prefixed strings, counted arrays and tables). Reading checks every
// length against NetLimits and the bytes left.
#pragma once

#include <vector>

#include "platform/engine/Value.h"
#include "platform/net/ByteBuffer.h"
#include "platform/net/NetLimits.h"

namespace sf {

void WriteValue(ByteWriter& w, const Value& value);
void WriteTable(ByteWriter& w, const ValueTable& table);
void WriteValues(ByteWriter& w, const std::vector<Value>& values);

bool ReadValue(ByteReader& r, Value& out, const NetLimits& limits, int depth = 0);
bool ReadTable(ByteReader& r, ValueTable& out, const NetLimits& limits, int depth = 0);
bool ReadValues(ByteReader& r, std::vector<Value>& out, const NetLimits& limits);

// Whether a value built locally would be accepted by a peer with these limits; the client
// checks before sending, so a bad write fails here with a message instead of a kick.
bool FitsLimits(const Value& value, const NetLimits& limits, int depth = 0);
bool FitsLimits(const ValueTable& table, const NetLimits& limits, int depth = 0);

}  // namespace sf
