// Ladder zones keep their own node for the climber.
#include "weapons/LadderScript.h"

#include "platform/engine/Node.h"

void LadderScript::Awake() {
    thisT = node();
}
