/*
 * Picks a random server index, leaving out the last of several.
 */
#include "settings/lab/serverchoice.h"

#include <algorithm>

#include <QRandomGenerator>

namespace kvr {

int TServerChoice::DrawIndex(int count, const RandomIndex& random)
{
    if (count <= 1)
        return 0;
    const int drawn = random ? random(count - 1) : int(QRandomGenerator::global()->bounded(count - 1));
    // Keeps a supplied generator in range: with count 3, a draw of 5 becomes 1.
    return std::clamp(drawn, 0, count - 2);
}

} // namespace kvr
