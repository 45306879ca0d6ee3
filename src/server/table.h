// The shared table: pages by a cursor, ranks with ties, the rows around a result, for all time,
// this week or today (UTC; weeks start on Monday).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/database.h"

enum class Period { kAll, kWeek, kDay };

std::optional<Period> ParsePeriod(const std::string& text);

// The place of a verified row in the order: best score, then longest run, then rounds, then the
// earlier verified ("early" is minus the order of verification, so larger is better throughout).
struct TableKey {
  long long score = 0, longestRun = 0, rounds = 0, early = 0;
};

// Where a page ends: the last row's key, rank and place, for the next page to go on from.
struct Cursor {
  TableKey key;
  long long rank = 0, position = 0;
};
std::string EncodeCursor(Period period, const Cursor& cursor);
// False for text this server did not give for the period.
bool DecodeCursor(const std::string& text, Period period, Cursor& cursor);

struct TableRow {
  long long rank = 0;
  std::string id, name, submitted;
  TableKey key;
};

struct TablePage {
  long long total = 0;
  std::vector<TableRow> rows;
  std::optional<Cursor> next;
};

// A page of up to limit rows after the cursor (from the top without one).
TablePage ReadPage(Connection& db, Period period, int limit, const std::optional<Cursor>& after);
// The verified result and up to count rows on each side; nullopt when it is not on the period's
// table.
std::optional<TablePage> ReadAround(Connection& db, Period period, long long id, int count);
// The rank of a verified result on the whole table.
long long RankOf(Connection& db, long long score, long long longestRun, long long rounds);

// The JSON of a page.
std::string PageJson(Period period, const TablePage& page);
