// A cleared level: its bonus screen, the bonus, and the next level or the game's completion.
#pragma once

// When the ring and the falling balls are gone (and on levels 1 to 3 the object is hit and its
// blast over) and the last explosion has faded, shows the level-end screen until Space, adds
// the bonus and sets up the next level; after level 4 the congratulations screen. True when
// the screen was shown: the play frame drawn before it is gone.
bool CheckLevelEnd();
