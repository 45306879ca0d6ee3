// The world's table on the title: the best seven of this week or of all time on the shared hall
// of fame, the player's own best result shared there with its rank, and what became of the last
// game shared. Read beside the game: the page shows what it has, says when the server cannot be
// reached and when it was last read, and never holds up the title.
#pragma once

#include <string>

#include "game/replay_file.h"

// Once a frame while the page shows: takes the answers that came and asks again when the rows
// are older than a minute.
void WorldTablePass(const std::string& gameFolder);
void DrawWorldTable();
// This week's table or all time's, the other than shown.
void SwitchWorldPeriod();
// Fetches the replay of a row (0 the best) to watch; a row without a game does nothing.
void FetchWorldReplay(int row);
// True once a replay fetched is here to watch; false while none is (a note may then tell why one
// cannot be watched, for as long as the title shows notes).
bool TakeWorldReplay(Replay& replay);
// A note about the replay asked for ("" none), given once.
std::string TakeWorldNote();
// The player left the page (another page, or a game): a game asked for there and not yet watched
// is dropped, on its way or come, with its note, so that it never starts on another page.
void LeaveWorldPage();
// Forgets the rows and every request, as at the start (for a test's fresh run).
void ResetWorldTable();
