// Kill money and the kill-streak announcement.
#include "match/RoomController.h"

void RoomController::AddKillCash(int bodyPart) {
    // The amounts, words and their fade arrive with the cash rules; a kill pays nothing yet.
    (void)bodyPart;
}
