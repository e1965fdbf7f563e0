/*
 * Compares the request with the stored answer item by item: requested hair 3 needs a recorded 2,
 * requested earring 3 needs 3.
 */
#include "game/state/MessionAnswer.h"

#include "game/state/GameData.h"

MessionAnswer judgeMessionAnswer(const int (&request)[4], const GameData& data) {
    MessionAnswer answer;
    answer.items[0] = request[0] == data.getMessionHairIndex() + 1;
    answer.items[1] = request[1] == data.getMessionEarringIndex();
    answer.items[2] = request[2] == data.getMessionNeckIndex();
    answer.items[3] = request[3] == data.getMessionDressIndex() + 1;
    return answer;
}
