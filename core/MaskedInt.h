// A whole number kept masked in memory (cash, prices, ammunition), so a memory scanner
// looking for the shown value does not find it. Every rule reads and writes the plain value.
#pragma once

#include "core/GameSettings.h"

class MaskedInt {
public:
    MaskedInt() : MaskedInt(0) {}
    MaskedInt(int value) : mask_(GameSettings::Get().cnst) {
        Set(value);
    }  // NOLINT: stands in for int
    int Get() const { return stored_ ^ mask_; }
    void Set(int value) { stored_ = value ^ mask_; }
    operator int() const { return Get(); }  // NOLINT
    MaskedInt& operator=(int value) {
        Set(value);
        return *this;
    }
    MaskedInt& operator+=(int d) {
        Set(Get() + d);
        return *this;
    }
    MaskedInt& operator-=(int d) {
        Set(Get() - d);
        return *this;
    }

private:
    int mask_;
    int stored_ = 0;
};
