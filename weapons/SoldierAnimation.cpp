// Body set-up entry point for remote copies.
#include "weapons/SoldierAnimation.h"

void SoldierAnimation::Setup() {
    doneSetup = true;
}
