#include "online/sending.h"

#include <chrono>
#include <ctime>

#include "online/json.h"
#include "online/outbox.h"
#include "online/send_verdict.h"
#include "online/shared_results.h"
#include "online/sharing.h"
#include "platform/network.h"

LastSharedGame lastSharedGame;

namespace {

using Clock = std::chrono::steady_clock;
// The outbox is looked into again this long after it was found empty, in case another run of
// the game put a game there.
constexpr auto kLookAgain = std::chrono::seconds(60);
// A token is kept only from a game's first sending; a line needs something in its place.
const char kNoToken[] = "-";

struct Sending {
  int request = 0;  // on its way, or 0
  OutboxGame game;
  std::string bytes;
  Clock::time_point notBefore{};
  bool outboxChanged = true;  // look into it at once
  std::string lastFile;       // the file of lastSharedGame
} sending;

void Judge(const WebAnswer& answer, const std::string& gameFolder) {
  const SendVerdict verdict = JudgeSendAnswer(answer);
  LastSharedGame outcome;
  if (verdict.kind == SendVerdict::Kind::kTaken) {
    Replay replay;
    std::string error;
    DecodeReplay(sending.bytes, replay, error);
    const SharedResult result{
        sharingServer,    verdict.id,       verdict.token.empty() ? kNoToken : verdict.token,
        replay.score,     replay.maxInARow, replay.rounds,
        sending.game.name};
    // Kept in the outbox when the result cannot be noted: sent again, the server gives its id.
    if (AddSharedResult(gameFolder, result)) RemoveFromOutbox(sending.game);
    outcome = {LastSharedGame::State::kTaken, verdict.id, ""};
  } else if (verdict.kind == SendVerdict::Kind::kRefused) {
    KeepRefused(sending.game, verdict.reason);
    outcome = {LastSharedGame::State::kRefused, "", verdict.reason};
  } else {
    sending.notBefore = Clock::now() + std::chrono::seconds(verdict.waitSeconds);
    outcome = {LastSharedGame::State::kWaiting, "", verdict.reason};
  }
  if (sending.game.file == sending.lastFile) lastSharedGame = outcome;
  sending.outboxChanged = true;
}

}  // namespace

void ShareFinishedGame(const Replay& replay, const std::string& gameFolder) {
  if (!SharingActive() || replay.score <= 0 || gameFolder.empty()) return;
  const std::string bytes = EncodeReplay(replay);
  const std::int64_t now = std::time(nullptr);
  if (!PutInOutbox(gameFolder, bytes, sharingName, now)) return;
  lastSharedGame = {LastSharedGame::State::kWaiting, "", ""};
  sending.lastFile = OutboxFile(gameFolder, bytes, sharingName, now);
  sending.outboxChanged = true;
  // A new game is worth a try at once, whatever the last failure.
  sending.notBefore = Clock::time_point{};
}

void SendingPass(const std::string& gameFolder) {
  if (sending.request) {
    WebAnswer answer;
    if (!TakeWebAnswer(sending.request, answer)) return;
    sending.request = 0;
    Judge(answer, gameFolder);
    return;
  }
  if (!SharingActive() || gameFolder.empty()) return;
  const Clock::time_point now = Clock::now();
  if (now < sending.notBefore || (!sending.outboxChanged && now < sending.notBefore + kLookAgain))
    return;
  sending.outboxChanged = false;
  for (const OutboxGame& game : GamesToSend(gameFolder)) {
    if (!ReadOutboxGame(game, sending.bytes)) continue;
    sending.game = game;
    WebRequest request;
    request.method = "POST";
    request.url = ServerAddress("/api/v1/results?name=" + game.name);
    request.body = sending.bytes;
    request.maxAnswerBytes = kMostJsonAnswerBytes;
    sending.request = StartWebRequest(request);
    return;
  }
  sending.notBefore = now;
}

void ResetSending() {
  if (sending.request) DropWebRequest(sending.request);
  sending = Sending{};
  lastSharedGame = LastSharedGame{};
}
