// After level 4: the congratulations screen with its own music, then play again from level 1
// with one more round counted.
#pragma once

void GameCompleted();
