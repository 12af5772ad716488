// The values of one state-stream message: the owner writes them in order, the readers take
// them in the same order. Reads past the end or of another type give the fallback, so a short
// or odd message from a peer cannot break the reader.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Value.h"

namespace sf {

struct StreamInfo {
    int sender = 0;
    // Server time at which the owner sent it.
    double timestamp = 0;
};

class NetStream {
public:
    NetStream() = default;
    explicit NetStream(std::vector<Value> values) : values_(std::move(values)) {}

    void Write(Value v) { values_.push_back(std::move(v)); }
    void Write(Vec3 v) {
        Write(Value(v.x));
        Write(Value(v.y));
        Write(Value(v.z));
    }

    bool hasMore() const { return next_ < values_.size(); }
    const Value& Next() {
        static const Value kNull;
        return next_ < values_.size() ? values_[next_++] : kNull;
    }
    float NextFloat(float fallback = 0) { return Next().AsFloat(fallback); }
    int32_t NextInt(int32_t fallback = 0) { return Next().AsInt(fallback); }
    bool NextBool(bool fallback = false) { return Next().AsBool(fallback); }
    Vec3 NextVec3() {
        float x = NextFloat(), y = NextFloat(), z = NextFloat();
        return {x, y, z};
    }

    const std::vector<Value>& values() const { return values_; }
    std::vector<Value> Take() { return std::move(values_); }

private:
    std::vector<Value> values_;
    size_t next_ = 0;
};

// Implemented by components of a networked object that take part in its state stream.
class NetworkStreamed {
public:
    virtual ~NetworkStreamed() = default;
    // On the owner, at the send rate.
    virtual void OnStreamWrite(NetStream& stream) = 0;
    // On every other client, per message that arrives.
    virtual void OnStreamRead(NetStream& stream, const StreamInfo& info) = 0;
};

}  // namespace sf
