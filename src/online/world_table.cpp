/*
 * Shows a ranking table read from a server without making the title wait: a request is started in
 * one frame and its answer is looked for in later ones. WorldTablePass first takes the answers
 * that have come and then asks for what is stale; DrawWorldTable only reads what is there. Both
 * work on the one world object, which keeps the rows of each period apart, so switching shows the
 * rows already read at once. A chosen row's replay comes the same way and waits in that object
 * until it is taken or the page is left.
 */
#include "online/world_table.h"

#include <array>
#include <chrono>
#include <ctime>
#include <optional>
#include <tuple>
#include <utility>

#include "game/bitmap_text.h"
#include "online/json.h"
#include "online/sending.h"
#include "online/shared_results.h"
#include "online/sharing.h"
#include "platform/graphics.h"
#include "platform/network.h"

namespace {

using Clock = std::chrono::steady_clock;
// Goes with the limit=7 in the table's request and the "1-7" in the help line; change them
// together.
constexpr int kRows = 7;
// The rows are read again when the page shows and they are older than this.
constexpr auto kFreshFor = std::chrono::seconds(60);

struct WorldRow {
  std::string id, name;
  long long score = 0, run = 0, rounds = 0, rank = 0;
};

// What the server said of one result: its status, rank once verified, reason once rejected.
struct ResultState {
  std::string id, status, reason;
  // 0 stands for no rank, as ranks start at 1.
  long long rank = 0;
};

struct Request {
  // 0 when nothing is on its way.
  int handle = 0;
  bool Busy() const { return handle != 0; }
};

struct World {
  bool allTime = false;
  std::array<std::vector<WorldRow>, 2> rows;  // this week's, all time's
  // Empty until that period's first good answer. The steady clock measures the rows' age, so
  // setting the system clock does not disturb it.
  std::array<std::optional<Clock::time_point>, 2> readAt;
  // The time of day of the same moment, used only for the "READ AT" stamp.
  std::array<std::time_t, 2> readAtClock{};
  // Follows the table request alone; a failed rank or replay request does not set it.
  bool offline = false;
  std::string server;  // the rows are this server's
  Request table, best, last, replay;
  int tableOf = 0;         // the period the table request asks for
  ResultState bestResult;  // the player's best result shared on this server
  ResultState lastResult;  // the last game shared this run, once the server has it
  std::string note;
  std::optional<Replay> fetched;
} world;

int Start(const std::string& path, std::size_t maxAnswer = kMostJsonAnswerBytes) {
  WebRequest request;
  request.url = ServerAddress(path);
  request.maxAnswerBytes = maxAnswer;
  return StartWebRequest(request);
}

// The answer when it has come, and only a 200's JSON.
bool Take(Request& request, WebAnswer& answer) {
  if (!request.Busy() || !TakeWebAnswer(request.handle, answer)) return false;
  // Cleared whatever the answer's status, so that after a failure the same thing can be asked for
  // again.
  request.handle = 0;
  return true;
}

std::vector<WorldRow> RowsOf(const JsonValue& page) {
  std::vector<WorldRow> rows;
  const JsonValue* list = page.Member("rows");
  if (!list || list->kind != JsonValue::Kind::kArray) return rows;
  constexpr long long kMost = 1LL << 40;
  for (const JsonValue& item : list->items) {
    if (static_cast<int>(rows.size()) == kRows) break;
    WorldRow row;
    row.id = item.Text("id");
    row.name = ShareableName(item.Text("name"));
    const auto score = item.Whole("score", 0, kMost), run = item.Whole("longest_run", 0, kMost),
               rounds = item.Whole("rounds", 0, kMost), rank = item.Whole("rank", 1, kMost);
    // One bad row discards the whole table, not just itself. A name ShareableName does not accept
    // has become "" by now and counts as bad.
    if (row.id.empty() || row.id.size() > 20 || row.name.empty() || !score || !run || !rounds ||
        !rank)
      return {};  // no table of a hall of fame
    row.score = *score;
    row.run = *run;
    row.rounds = *rounds;
    row.rank = *rank;
    rows.push_back(row);
  }
  return rows;
}

ResultState ResultOf(const JsonValue& result) {
  ResultState state;
  state.id = result.Text("id");
  state.status = result.Text("status");
  state.reason = result.Text("reason");
  // A rank that is absent or out of range becomes 0.
  state.rank = result.Whole("rank", 1, 1LL << 40).value_or(0);
  return state;
}

// The player's best result shared on this server, from the results kept.
std::optional<SharedResult> BestShared(const std::string& gameFolder) {
  std::optional<SharedResult> best;
  for (const SharedResult& r : ReadSharedResults(gameFolder)) {
    if (r.server != sharingServer) continue;
    // Compares the score first, then the longest run, then the rounds: 500/4/10 beats 500/4/9.
    // Among equals the earlier one in the file stays.
    if (!best || std::tie(r.score, r.longestRun, r.rounds) >
                     std::tie(best->score, best->longestRun, best->rounds))
      best = r;
  }
  return best;
}

void TakeAnswers() {
  WebAnswer answer;
  if (Take(world.table, answer)) {
    const auto page = answer.status == 200 ? ParseJson(answer.body) : std::nullopt;
    // After a failure the old rows and their read time stay, so the page can go on showing them as
    // offline.
    world.offline = !page;
    if (page) {
      // Stored under the period that was asked for, since the player may have switched while the
      // request was on its way.
      world.rows[world.tableOf] = RowsOf(*page);
      world.readAt[world.tableOf] = Clock::now();
      world.readAtClock[world.tableOf] = std::time(nullptr);
    }
  }
  // Take comes first in the condition so that the handle is released even when the status is not
  // 200; the earlier result then stays.
  if (Take(world.best, answer) && answer.status == 200)
    if (const auto result = ParseJson(answer.body)) world.bestResult = ResultOf(*result);
  if (Take(world.last, answer) && answer.status == 200)
    if (const auto result = ParseJson(answer.body)) world.lastResult = ResultOf(*result);
  if (Take(world.replay, answer)) {
    Replay replay;
    std::string error;
    ReplayRefusal refusal = ReplayRefusal::kNone;
    if (answer.status != 200)
      world.note = "THE GAME CANNOT BE FETCHED";
    else if (DecodeReplay(answer.body, replay, error, refusal))
      world.fetched = std::move(replay);
    else
      world.note = refusal == ReplayRefusal::kLaterFormat ? "REPLAY FROM A LATER VERSION"
                   : refusal == ReplayRefusal::kTooLong   ? "REPLAY TOO LONG"
                                                          : "NOT A REPLAY";
  }
}

void AskWhatIsDue(const std::string& gameFolder) {
  const int shown = world.allTime ? 1 : 0;
  const auto& readAt = world.readAt[shown];
  // Both periods share one table request. After a switch, the other period's rows are asked for
  // only once the running request has been answered.
  if (!world.table.Busy() && (!readAt || Clock::now() - *readAt > kFreshFor)) {
    world.tableOf = shown;
    world.table.handle =
        Start(std::string("/api/v1/table?limit=7&period=") + (world.allTime ? "all" : "week"));
    // The rank of the player's best and the fate of the last game, read with the rows.
    if (!world.best.Busy())
      if (const auto best = BestShared(gameFolder))
        world.best.handle = Start("/api/v1/results/" + best->id);
    // The id is there only once the server has taken the game, so a waiting or refused game is not
    // asked about.
    if (!world.last.Busy() && !lastSharedGame.id.empty())
      world.last.handle = Start("/api/v1/results/" + lastSharedGame.id);
  }
}

std::string Clipped(const std::string& text, std::size_t most) {
  // The dots count towards the limit: with 76, a longer text keeps 73 characters and gets three
  // dots. The limit must be at least 3, or the subtraction wraps round.
  return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

}  // namespace

void WorldTablePass(const std::string& gameFolder) {
  // Another server's rows are not this one's.
  if (world.server != sharingServer) {
    // The reset also empties world.server, so the new server must be set after it. It puts the
    // page back to this week as well.
    ResetWorldTable();
    world.server = sharingServer;
  }
  TakeAnswers();
  if (!sharingServer.empty()) AskWhatIsDue(gameFolder);
}

void DrawWorldTable() {
  const int shown = world.allTime ? 1 : 0;
  SetColor(50, 50, 255);
  DrawBitmapText(world.allTime ? "WORLD: ALL TIME" : "WORLD: THIS WEEK", 200, 170, 1.75f);
  SetColor(0, 0, 200);
  DrawBitmapText("NAME", 60, 205, 1.25f);
  DrawBitmapText("SCORE", 156, 205, 1.25f);
  DrawBitmapText("MAX IN A ROW", 264, 205, 1.25f);
  DrawBitmapText("ROUNDS", 468, 205, 1.25f);
  SetColor(100, 100, 255);
  const std::vector<WorldRow>& rows = world.rows[shown];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows are 12 apart from 219, so the seventh stands at 291, clear of the player's line at 306.
    const int y = 219 + 12 * static_cast<int>(i);
    DrawBitmapText(std::to_string(rows[i].rank), 20, y, 1.25f);
    DrawBitmapText(rows[i].name, 50, y, 1.25f);
    DrawBitmapText(std::to_string(rows[i].score), 156, y, 1.25f);
    DrawBitmapText(std::to_string(rows[i].run), 314, y, 1.25f);
    DrawBitmapText(std::to_string(rows[i].rounds), 492, y, 1.25f);
  }
  // Below the rows: the player's own, then how fresh the rows are.
  std::string own;
  // The first case that applies wins. "Waiting" also covers a game the server has taken but given
  // neither a rank nor a rejection; the player's best shows only when no game was shared in this
  // run.
  if (lastSharedGame.state == LastSharedGame::State::kRefused)
    own = "YOUR LAST GAME WAS REFUSED: " + lastSharedGame.reason;
  else if (!world.lastResult.id.empty() && world.lastResult.status == "rejected")
    own = "YOUR LAST GAME WAS REJECTED: " + world.lastResult.reason;
  else if (!world.lastResult.id.empty() && world.lastResult.rank > 0)
    own = "YOUR LAST GAME: RANK " + std::to_string(world.lastResult.rank);
  else if (lastSharedGame.state != LastSharedGame::State::kNone)
    own = "YOUR LAST GAME IS WAITING TO BE VERIFIED";
  else if (world.bestResult.rank > 0)
    own = "YOUR BEST: RANK " + std::to_string(world.bestResult.rank);
  SetColor(200, 200, 10);
  if (!own.empty()) DrawBitmapText(Clipped(own, 76), 20, 306, 1.0f);
  std::string freshness;
  if (world.offline) freshness = "OFFLINE";
  // Offline with rows read earlier gives, say, "OFFLINE - READ AT 14:05 UTC"; offline without any
  // gives "OFFLINE" alone.
  if (world.readAt[shown]) {
    char stamp[32];
    const std::time_t at = world.readAtClock[shown];
    const std::tm* utc = std::gmtime(&at);
    if (utc && std::strftime(stamp, sizeof stamp, "%H:%M UTC", utc))
      freshness += (freshness.empty() ? "READ AT " : " - READ AT ") + std::string(stamp);
  } else if (!world.offline) {
    freshness = "READING...";
  }
  SetColor(world.offline ? 255 : 120, world.offline ? 80 : 120, world.offline ? 80 : 120);
  DrawBitmapText(freshness, 20, 318, 1.0f);
  SetColor(120, 120, 120);
  DrawBitmapText("LEFT/RIGHT: WEEK OR ALL TIME - 1-7: WATCH", 20, 330, 1.0f);
}

void SwitchWorldPeriod() {
  // Starts no request itself: the next WorldTablePass asks for the period now shown if its rows
  // are missing or stale.
  world.allTime = !world.allTime;
}

void FetchWorldReplay(int row) {
  const std::vector<WorldRow>& rows = world.rows[world.allTime ? 1 : 0];
  // A second choice is ignored while a replay is still on its way.
  if (row < 0 || row >= static_cast<int>(rows.size()) || world.replay.Busy()) return;
  world.replay.handle = Start("/api/v1/replays/" + rows[row].id, kMaxReplayFileBytes);
}

bool TakeWorldReplay(Replay& replay) {
  if (!world.fetched) return false;
  // Moved out and then cleared, so each replay is handed over once; the caller's replay is
  // untouched when there is none.
  replay = std::move(*world.fetched);
  world.fetched.reset();
  return true;
}

std::string TakeWorldNote() {
  return std::exchange(world.note, "");
}

void LeaveWorldPage() {
  // Only the replay is dropped. Requests for the table and the ranks stay on their way, and a
  // later WorldTablePass takes their answers.
  if (world.replay.Busy()) DropWebRequest(std::exchange(world.replay.handle, 0));
  world.fetched.reset();
  world.note.clear();
}

void ResetWorldTable() {
  // Requests must be dropped before world is replaced, because their handles are lost with it.
  for (Request* request : {&world.table, &world.best, &world.last, &world.replay})
    if (request->Busy()) DropWebRequest(request->handle);
  world = World{};
}
