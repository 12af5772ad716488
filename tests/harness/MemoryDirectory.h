// A directory held in memory for relay tests: several relays of one test share a store whose
// reachability the test switches, and claims are answered at the relay's next look, as the
// store's worker would answer them a moment later.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/net/RoomDirectory.h"

namespace sf::test {

struct MemoryStore {
    bool up = true;
    // While false, records stay as they were (a relay's news not yet written).
    bool publish = true;
    std::map<std::string, RelayRecord> records;
    // "version\nname" -> holder's address.
    std::map<std::string, std::string> names;
};

class MemoryDirectory : public RoomDirectory {
public:
    MemoryDirectory(MemoryStore& store, std::string address)
        : store_(store), address_(std::move(address)) {}

    void Publish(RelayRecord self) override {
        self.address = address_;
        if (store_.up && store_.publish) store_.records[address_] = std::move(self);
    }
    std::vector<RelayRecord> Others() const override {
        std::vector<RelayRecord> out;
        if (!store_.up) return out;
        for (const auto& [address, record] : store_.records)
            if (address != address_) out.push_back(record);
        return out;
    }
    void Claim(uint64_t ticket, const std::string& version, const std::string& name) override {
        ++claims;
        if (!store_.up) return answers_.push_back({ticket, ClaimResult::Unreachable, ""});
        auto& holder = store_.names[version + "\n" + name];
        if (holder.empty() || holder == address_) {
            holder = address_;
            return answers_.push_back({ticket, ClaimResult::Granted, ""});
        }
        answers_.push_back({ticket, ClaimResult::Taken, holder});
    }
    void Release(const std::string& version, const std::string& name) override {
        auto it = store_.names.find(version + "\n" + name);
        if (store_.up && it != store_.names.end() && it->second == address_) store_.names.erase(it);
    }
    void TakeAnswers(std::vector<ClaimAnswer>& out) override {
        for (auto& a : answers_)
            out.push_back(std::move(a));
        answers_.clear();
    }

    int claims = 0;

private:
    MemoryStore& store_;
    std::string address_;
    std::vector<ClaimAnswer> answers_;
};

}  // namespace sf::test
