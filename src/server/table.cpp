#include "server/table.h"

#include <algorithm>
#include <sstream>

#include "server/json.h"

namespace {

const char* kPeriodNames[] = {"all", "week", "day"};

// The condition that keeps a period's rows; the same start the counts of rank_counts use.
std::string Within(Period period) {
  if (period == Period::kAll) return "";
  return " AND submitted >= period_start(" + std::to_string(static_cast<int>(period)) + ", now())";
}

const std::string kColumns =
    "SELECT id, name, score, longest_run, rounds, early, "
    "to_char(submitted AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM results "
    "WHERE status = 'verified'";
const std::string kBestFirst = " ORDER BY score DESC, longest_run DESC, rounds DESC, early DESC";
const std::string kWorstFirst = " ORDER BY score, longest_run, rounds, early";

std::vector<Param> KeyParams(const TableKey& key) {
  return {key.score, key.longestRun, key.rounds, key.early};
}

std::vector<TableRow> ReadRows(const Rows& rows) {
  std::vector<TableRow> out;
  for (int i = 0; i < rows.Count(); ++i) {
    TableRow row;
    row.id = rows.Text(i, 0);
    row.name = rows.Text(i, 1);
    row.key = {rows.Number(i, 2), rows.Number(i, 3), rows.Number(i, 4), rows.Number(i, 5)};
    row.submitted = rows.Text(i, 6);
    out.push_back(std::move(row));
  }
  return out;
}

bool Tied(const TableKey& a, const TableKey& b) {
  return a.score == b.score && a.longestRun == b.longestRun && a.rounds == b.rounds;
}

// Ranks the rows from the one before them: equal results share a rank (1, 2, 2, 4).
void Rank(std::vector<TableRow>& rows, Cursor before) {
  for (TableRow& row : rows) {
    ++before.position;
    if (before.position == 1 || !Tied(row.key, before.key)) before.rank = before.position;
    row.rank = before.rank;
    before.key = row.key;
  }
}

Cursor After(const TableRow& row, long long position) {
  return {row.key, row.rank, position};
}

// The period's total, its period in $1.
const std::string kTotal =
    "(SELECT coalesce(sum(n), 0) FROM rank_counts "
    "WHERE period = $1::integer AND since = period_start($1::integer, now()) AND level = 2)";

long long Total(Connection& db, Period period) {
  return db.Exec("SELECT " + kTotal, {static_cast<int>(period)}).Number(0, 0);
}

// Verified rows of the period ($1) better than the key ($2 score, $3 longest run, $4 rounds,
// $5 early): by the result alone, or by the whole key. The better scores come from their counts
// (rank_counts, migration 003); only the key's own score is counted row by row.
std::string Better(Period period, bool wholeKey) {
  std::string sql = "(counted_above($1::integer, $2::integer)";
  sql += " + (SELECT count(*) FROM results WHERE status = 'verified' AND score = $2";
  sql += Within(period);
  sql += wholeKey ? " AND (longest_run, rounds, early) > ($3, $4, $5)"
                  : " AND (longest_run, rounds) > ($3, $4)";
  return sql + "))";
}

}  // namespace

std::optional<Period> ParsePeriod(const std::string& text) {
  for (int i = 0; i < 3; ++i)
    if (text == kPeriodNames[i]) return static_cast<Period>(i);
  return std::nullopt;
}

std::string EncodeCursor(Period period, const Cursor& cursor) {
  std::ostringstream out;
  out << kPeriodNames[static_cast<int>(period)] << '.' << cursor.key.score << '.'
      << cursor.key.longestRun << '.' << cursor.key.rounds << '.' << cursor.key.early << '.'
      << cursor.rank << '.' << cursor.position;
  return out.str();
}

bool DecodeCursor(const std::string& text, Period period, Cursor& cursor) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
  if (parts.size() != 7 || parts[0] != kPeriodNames[static_cast<int>(period)]) return false;
  long long numbers[6];
  for (int i = 0; i < 6; ++i) {
    const std::string& part = parts[i + 1];
    std::size_t used = 0;
    try {
      numbers[i] = std::stoll(part, &used);
    } catch (const std::exception&) {
      return false;
    }
    if (used != part.size() || part.size() > 20) return false;
  }
  cursor = {{numbers[0], numbers[1], numbers[2], numbers[3]}, numbers[4], numbers[5]};
  return cursor.position >= 1 && cursor.rank >= 1 && cursor.rank <= cursor.position;
}

TablePage ReadPage(Connection& db, Period period, int limit, const std::optional<Cursor>& after) {
  TablePage page;
  page.total = Total(db, period);
  std::string sql = kColumns + Within(period);
  std::vector<Param> params;
  if (after) {
    sql += " AND (score, longest_run, rounds, early) < ($1, $2, $3, $4)";
    params = KeyParams(after->key);
  }
  // One row more than asked tells whether a next page has any.
  params.push_back(limit + 1);
  sql += kBestFirst + " LIMIT $" + std::to_string(params.size());
  page.rows = ReadRows(db.Exec(sql, params));
  const bool more = static_cast<int>(page.rows.size()) > limit;
  if (more) page.rows.pop_back();
  const Cursor start = after.value_or(Cursor{});
  Rank(page.rows, start);
  if (more) page.next = After(page.rows.back(), start.position + limit);
  return page;
}

std::optional<TablePage> ReadAround(Connection& db, Period period, long long id, int count) {
  // The result, up to count rows above it and one more than count below, best first, in one
  // statement; each row says on which side it is (0 above, 1 the result, 2 below).
  const std::string within = kColumns + Within(period);
  const std::string key = "(score, longest_run, rounds, early)";
  const std::string centreKey = "(c.score, c.longest_run, c.rounds, c.early)";
  const Rows found = db.Exec("WITH c AS (" + within +
                                 " AND id = $1) "
                                 "SELECT a.*, 0 FROM c, LATERAL (" +
                                 within + " AND " + key + " > " + centreKey + kWorstFirst +
                                 " LIMIT $2) a "
                                 "UNION ALL SELECT c.*, 1 FROM c "
                                 "UNION ALL SELECT b.*, 2 FROM c, LATERAL (" +
                                 within + " AND " + key + " < " + centreKey + kBestFirst +
                                 " LIMIT $2 + 1) b" + kBestFirst,
                             {id, count});
  if (found.Count() == 0) return std::nullopt;
  TablePage page;
  page.rows = ReadRows(found);
  int below = 0;
  for (int i = 0; i < found.Count(); ++i) below += found.Number(i, 7) == 2;
  const bool more = below > count;
  if (more) page.rows.pop_back();

  // The first row's place and rank come from the rows better than it; the others follow.
  const TableRow& first = page.rows.front();
  const Rows counts =
      db.Exec("SELECT " + Better(period, true) + ", " + Better(period, false) + ", " + kTotal,
              {static_cast<int>(period), first.key.score, first.key.longestRun, first.key.rounds,
               first.key.early});
  const long long position = counts.Number(0, 0) + 1;
  const long long rank = counts.Number(0, 1) + 1;
  page.total = counts.Number(0, 2);
  // Given as the row before, the first's own key hands it its rank.
  Rank(page.rows, Cursor{first.key, rank, position - 1});
  if (more)
    page.next = After(page.rows.back(), position + static_cast<long long>(page.rows.size()) - 1);
  return page;
}

long long RankOf(Connection& db, long long score, long long longestRun, long long rounds) {
  return db.Exec("SELECT " + Better(Period::kAll, false),
                 {static_cast<int>(Period::kAll), score, longestRun, rounds})
             .Number(0, 0) +
         1;
}

std::string PageJson(Period period, const TablePage& page) {
  std::string json = "{\"period\": " + Quoted(kPeriodNames[static_cast<int>(period)]) +
                     ", \"total\": " + std::to_string(page.total) + ", \"rows\": [";
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    const TableRow& row = page.rows[i];
    json += std::string(i ? ", " : "") + "{\"rank\": " + std::to_string(row.rank) +
            ", \"id\": " + Quoted(row.id) + ", \"name\": " + Quoted(row.name) +
            ", \"score\": " + std::to_string(row.key.score) +
            ", \"longest_run\": " + std::to_string(row.key.longestRun) +
            ", \"rounds\": " + std::to_string(row.key.rounds) +
            ", \"submitted\": " + Quoted(row.submitted) + "}";
  }
  json += "], \"next\": " + (page.next ? Quoted(EncodeCursor(period, *page.next)) : "null") + "}\n";
  return json;
}
