// The replays the hall of fame keeps: one with each row that a recorded game earned, and the
// last game played. They live beside the score file, one file each (replay-1.zrp to
// replay-7.zrp, replay-last.zrp), saved the careful way; the score file itself knows nothing of
// them. A row's file counts only while it holds the row's result.
#pragma once

#include <string>

#include "game/replay_file.h"

// None when the row has no replay (row 0 the best).
const Replay* RowReplay(int row);
const Replay* LastGameReplay();
// Why the row's file (-1: the last game's) is not played; kNone when there is no file.
ReplayRefusal RefusedReplay(int row);
// The replay of the game just played, kept as the last game and, when it earned the row (not
// -1), with that row.
void KeepGameReplay(int row, Replay replay);
// The rows from `row` on move down one, the lowest one's replay is lost; `row` has none then.
void MoveRowReplaysDown(int row);
// Every row's replay is dropped (the table's reset); the last game's stays.
void DropRowReplays();
// Forgets every replay without touching the files, as before the first load.
void ForgetReplays();

// Reads the files that go with the rows of the table as it stands, and the last game's. A file
// this version does not play, from a later version or too long, stays with its row as it is.
// When the table's file was damaged, the rows' files that do not go with the table as it
// stands are kept aside at the next save, as the table is.
void LoadReplays(bool tableDamaged = false);
// Saves the replays that changed since the last load or save (a row's file only with `rows`, so
// a table that was not saved keeps the files of its rows); a file whose replay is gone is
// removed, one that was damaged (or went with a damaged table) is kept aside as <file>.damaged
// first.
void SaveChangedReplays(bool rows);

// The file of a row's replay (row 0 the best, -1 for the last game); empty when there is no
// application-data folder.
std::string ReplayFilePath(int row);
