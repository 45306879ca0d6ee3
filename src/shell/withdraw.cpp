/*
 * Finds the kept record of a shared result, sends a DELETE request with its token, and turns the
 * HTTP status into a message and an exit status. Every outcome ends in Say, which does not return,
 * so the early checks act as guards: past them `mine` is set and its token is not "-". The caller
 * must have set sharingServer first.
 */
#include "shell/withdraw.h"

#include "fame/fame_folder.h"
#include "online/json.h"
#include "online/shared_results.h"
#include "online/sharing.h"
#include "platform/network.h"
#include "platform/system.h"

namespace {

[[noreturn]] void Say(const std::string& text, int status) {
  WriteToTerminal("zirkulon: " + text + "\n", status != 0);
  EndProgram(status);
}

}  // namespace

void WithdrawResult(const std::string& id) {
  if (sharingServer.empty())
    Say("no shared hall of fame is set (server= in settings.ini, or --server URL)", 2);
  const std::string folder = ScoreFolder();
  const SharedResult* mine = nullptr;
  // `mine` points into this vector, so it must stay alive and unchanged until the token is copied.
  const std::vector<SharedResult> results = ReadSharedResults(folder);
  for (const SharedResult& result : results)
    if (result.server == sharingServer && result.id == id) mine = &result;
  if (!mine) Say("result " + id + " is not one this game shared on " + sharingServer, 2);
  // A game sent again by another copy of it has no token here.
  if (mine->token == "-")
    Say("result " + id + " was shared from elsewhere first: its token is not kept here", 1);

  WebRequest request;
  request.method = "DELETE";
  request.url = ServerAddress("/api/v1/results/" + id);
  request.bearer = mine->token;
  const int handle = StartWebRequest(request);
  WebAnswer answer;
  // The request has a time limit of its own.
  while (!TakeWebAnswer(handle, answer)) Delay(20);

  // A 404 also drops the kept record, as the server no longer has the result; other statuses leave
  // it for another try.
  if (answer.status == 204 || answer.status == 404) {
    RemoveSharedResult(folder, sharingServer, id);
    Say(answer.status == 204 ? "withdrew result " + id + " from " + sharingServer
                             : "result " + id + " is no longer on " + sharingServer,
        0);
  }
  if (answer.status == 0) Say("cannot reach " + sharingServer + ": " + answer.failure, 1);
  // A body that is not JSON leaves only the status, as in "(500)".
  const auto said = ParseJson(answer.body);
  const std::string error = said ? said->Text("error") : "";
  Say(sharingServer + " did not withdraw result " + id + " (" + std::to_string(answer.status) +
          (error.empty() ? "" : ": " + error) + ")",
      1);
}
