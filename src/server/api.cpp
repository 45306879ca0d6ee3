/*
 * Turns each HTTP request for the hall of fame into a response. Answer wraps Route, which picks a
 * handler by path and method; the handlers check their input first and take a database connection
 * only once it has passed. Submissions, deletions and the job count use pool_, while the table,
 * result and replay reads use reads_. A DatabaseError may leave a handler freely, since Answer
 * makes a 503 of it. A submission is stored along with a job row, and its result counts in the
 * table and gives out its replay only when its status is verified.
 */
#include "server/api.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <map>

#include "game/replay_file.h"
#include "server/cross_origin.h"
#include "server/json.h"
#include "server/metrics.h"
#include "server/table.h"
#include "server/table_page.h"

namespace http = boost::beast::http;

namespace {

const char kDatabaseDown[] = "the hall of fame's database cannot be reached; try again shortly";
constexpr int kRetryAfterDatabase = 5;
// Values above these maximums are refused with a 400, not cut down to fit.
constexpr int kMaxTableLimit = 100, kDefaultTableLimit = 50;
constexpr int kMaxAround = 50, kDefaultAround = 5;

Response WithBody(int status, const char* type, const char* caching, const std::string& body) {
  // 11 is the library's way of writing HTTP/1.1.
  Response response{static_cast<http::status>(status), 11};
  response.set(http::field::content_type, type);
  response.set(http::field::cache_control, caching);
  response.body() = body;
  return response;
}

// The API's answers change with every submission; the page is asked again each time it is shown.
Response Json(int status, const std::string& body) {
  return WithBody(status, "application/json; charset=utf-8", "no-store", body);
}

Response Html(int status, const std::string& body) {
  return WithBody(status, "text/html; charset=utf-8", "no-cache", body);
}

Response WithRetryAfter(Response response, int seconds) {
  response.set(http::field::retry_after, std::to_string(seconds));
  return response;
}

// Gives the 32 raw bytes, not hex text, so the result may hold zero bytes and goes to the database
// as Param::Binary.
std::string Sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), size);
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes are read as unsigned so that the shift stays within 0 to 15; a plain char may be
  // negative. Byte 175 gives "af".
  for (const unsigned char byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

// The value of one hex digit in either case, or -1, which ParseQuery uses to tell a real escape
// from a stray percent sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The query's values, percent-decoded; the last of a repeated name counts.
std::map<std::string, std::string> ParseQuery(const std::string& query) {
  std::map<std::string, std::string> values;
  // "a%20b" and "a+b" both become "a b". A percent sign without two hex digits after it is kept as
  // it stands, so "100%" comes through unchanged.
  auto decode = [](const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '+') {
        out += ' ';
      } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                 HexDigit(text[i + 2]) >= 0) {
        out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
        i += 2;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  std::size_t start = 0;
  // The query is split before anything is decoded, so an escaped "&" (%26) stays inside its value.
  // Start may equal the size, after a closing "&" or for an empty query; that gives one empty
  // pair, which is skipped, and ends the loop.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    if (!pair.empty()) {
      const std::size_t equals = pair.find('=');
      // Only the first "=" divides the pair: "a=b=c" gives a the value "b=c". A name without "="
      // is stored with an empty value, so it counts as present.
      values[decode(pair.substr(0, equals))] =
          equals == std::string::npos ? "" : decode(pair.substr(equals + 1));
    }
    start = end + 1;
  }
  return values;
}

// An id as the service gives them, or -1.
long long ParseId(const std::string& text) {
  // Eighteen digits stay below the limit of a long long, so stoll cannot overflow. Signs and
  // spaces are refused because only digits pass; leading zeros are accepted.
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoll(text);
}

// A whole number from min to max, or nullopt (the default when missing).
std::optional<int> Whole(const std::map<std::string, std::string>& query, const std::string& name,
                         int fallback, int min, int max) {
  const auto it = query.find(name);
  // Only a missing name gets the default. One given with an empty value, as in "limit=", is
  // refused below.
  if (it == query.end()) return fallback;
  const std::string& text = it->second;
  // Nine digits at most, 999999999, fit an int, so stoi cannot overflow before the range is
  // tested.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int value = std::stoi(text);
  if (value < min || value > max) return std::nullopt;
  return value;
}

// The period asked for, all when none is.
std::optional<Period> PeriodOf(const std::map<std::string, std::string>& query) {
  const auto it = query.find("period");
  return ParsePeriod(it == query.end() ? "all" : it->second);
}

// A name of one to eight letters A-Z; lower-case letters are taken as capitals.
bool NormaliseName(std::string& name) {
  // The name is changed in place, and a refused one may be left half converted: "ab1" ends as
  // "AB1". Callers must drop it on false.
  if (name.empty() || name.size() > 8) return false;
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// 24 random bytes become 48 hex characters. Failure throws, so no token is ever made from unfilled
// bytes.
std::string RandomToken() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
  return Hex(std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
}

// Lists texts for a sentence: three give "a, b or c", two give "a or b", one stands alone and none
// gives an empty string.
std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i)
    out += (i == 0 ? "" : i + 1 == texts.size() ? " or " : ", ") + texts[i];
  return out;
}

}  // namespace

// The one way in, and the place for what all answers share. Route's result or the 503 made from
// its DatabaseError passes through the same two last steps: the cross-origin header and the count
// by status.
Response Api::Answer(const Request& request, const std::string& peer) {
  Response response;
  try {
    response = Route(request, peer);
  } catch (const DatabaseError&) {
    response = WithRetryAfter(ErrorResponse(503, kDatabaseDown), kRetryAfterDatabase);
  }
  // Done after the catch so that error answers carry the header too; without it a browser would
  // hide them from a page on another origin.
  if (CrossOriginTarget({request.target().data(), request.target().size()}))
    AllowAnyOrigin(response);
  ServerMetrics().Answered(response.result_int());
  return response;
}

Response Api::Route(const Request& request, const std::string& peer) {
  const std::string target(request.target());
  // Without a "?" mark is npos, and substr then takes the whole target as the path.
  const std::size_t mark = target.find('?');
  const std::string path = target.substr(0, mark);
  const std::string query = mark == std::string::npos ? "" : target.substr(mark + 1);
  const http::verb method = request.method();
  // Builds the 405 for a known path asked with another method; HTTP requires the Allow header with
  // it.
  auto only = [&](http::verb allowed) {
    Response response =
        ErrorResponse(405, "this address does not take " + std::string(request.method_string()));
    response.set(http::field::allow, std::string(http::to_string(allowed)));
    return response;
  };
  const std::string results = "/api/v1/results", around = "/api/v1/table/around/",
                    replays = "/api/v1/replays/";
  // Must come before the path tests, since those would answer a preflight's OPTIONS with a 405.
  if (method == http::verb::options && CrossOriginTarget(target)) return Preflight();

  if (path == results) {
    if (method != http::verb::post) return only(http::verb::post);
    std::string client = peer;
    // The client's address from a trusted proxy's header: the last one it added.
    if (std::find(settings_.trustedProxies.begin(), settings_.trustedProxies.end(), peer) !=
        settings_.trustedProxies.end()) {
      const auto forwarded = request.find("X-Forwarded-For");
      if (forwarded != request.end()) {
        std::string list(forwarded->value());
        // From "a, b" this takes " b", and the next line strips the leading space. A list without
        // a comma is taken whole.
        std::string last =
            list.substr(list.rfind(',') == std::string::npos ? 0 : list.rfind(',') + 1);
        last.erase(0, last.find_first_not_of(' '));
        // When nothing but spaces follows the last comma the erase empties the text, and the
        // peer's own address stays in use.
        if (!last.empty()) client = last;
      }
    }
    return Submit(request, query, client);
  }
  // Searching backwards from position 0 can match only at the start, so this asks whether the path
  // begins with the prefix. The id may be empty here; ParseId refuses it and the handlers answer
  // 404.
  if (path.rfind(results + "/", 0) == 0) {
    const std::string id = path.substr(results.size() + 1);
    if (method == http::verb::get) return Result(id);
    if (method == http::verb::delete_) return Remove(request, id);
    return only(http::verb::get);
  }
  if (path == "/api/v1/table") {
    if (method != http::verb::get) return only(http::verb::get);
    return Table(query);
  }
  if (path.rfind(around, 0) == 0) {
    if (method != http::verb::get) return only(http::verb::get);
    return Around(path.substr(around.size()), query);
  }
  if (path.rfind(replays, 0) == 0) {
    if (method != http::verb::get) return only(http::verb::get);
    return ReplayFile(path.substr(replays.size()));
  }
  if (path == "/") {
    if (method != http::verb::get) return only(http::verb::get);
    return HtmlTable(query);
  }
  // The browser asks for the page's icon here: the game's, from the site.
  if (path == "/favicon.ico" && settings_.site && method == http::verb::get)
    return settings_.site->Serve("zirkulon.ico", request);
  if (path == "/play" || path.rfind("/play/", 0) == 0) {
    if (!settings_.site) return ErrorResponse(404, "this server serves no browser site");
    if (method != http::verb::get) return only(http::verb::get);
    // The page needs the closing slash in its address: a browser resolves relative links against
    // it, and from "/play" they would point outside the site's folder.
    if (path == "/play") {
      Response response{http::status::moved_permanently, 11};
      response.set(http::field::location, "/play/");
      return response;
    }
    // Drops the six characters of "/play/", so "/play/a/b.js" asks the site for "a/b.js" and
    // "/play/" for the empty path.
    return settings_.site->Serve(path.substr(6), request);
  }
  // Unlike the addresses above, this one and the next answer whatever the method.
  if (path == "/healthz") return Health();
  if (path == "/metrics") return MetricsText();
  return ErrorResponse(404, "there is nothing at " + path);
}

// The checks run from cheap to costly: rate, name, body, decoding, game version, length, and only
// then the database. A new replay is answered with 202 and its delete token, one already stored
// with 200 and its present status.
Response Api::Submit(const Request& request, const std::string& query, const std::string& client) {
  // Zero means go ahead; any other value is the number of seconds to wait, given both in the
  // message and in Retry-After.
  if (const int wait = rate_.Take(client))
    return WithRetryAfter(
        ErrorResponse(429, "too many submissions from your address; try again in " +
                               std::to_string(wait) + " seconds"),
        wait);
  auto values = ParseQuery(query);
  // The map is not const because this lookup adds an empty name when none was sent, which
  // NormaliseName then refuses.
  std::string name = values["name"];
  if (!NormaliseName(name))
    return ErrorResponse(400, "the name must be 1 to 8 letters A to Z (?name=...)");
  const std::string& bytes = request.body();
  if (bytes.empty())
    return ErrorResponse(400, "the body is empty; send the replay file's bytes as the body");
  Replay replay;
  std::string error;
  ReplayRefusal refusal = ReplayRefusal::kNone;
  const std::string plays =
      "this server plays replays of Zirkulon " + Joined(settings_.gameVersions);
  if (!DecodeReplay(bytes, replay, error, refusal)) {
    // A format newer than this decoder is a 409, like an unsupported game version below; damaged
    // or overlong files are a 400.
    if (refusal == ReplayRefusal::kLaterFormat) return ErrorResponse(409, error + "; " + plays);
    // Limits are kept in frames, 3600 to the minute, and shown in whole minutes: 108000 frames
    // read as 30.
    if (refusal == ReplayRefusal::kTooLong)
      return ErrorResponse(400, error + "; this server takes games of up to " +
                                    std::to_string(settings_.maxFrames / 3600) + " minutes");
    return ErrorResponse(400, "the body is no Zirkulon replay: " + error);
  }
  if (std::find(settings_.gameVersions.begin(), settings_.gameVersions.end(), replay.gameVersion) ==
      settings_.gameVersions.end())
    return ErrorResponse(
        409, "the replay was recorded by Zirkulon " + replay.gameVersion + "; " + plays);
  if (ReplayFrames(replay) > settings_.maxFrames)
    return ErrorResponse(400, "the replay holds more play than this server takes (" +
                                  std::to_string(settings_.maxFrames / 3600) + " minutes)");

  // The hash covers the file's bytes alone, not the name. The same file sent under another name
  // therefore counts as the same result and keeps the first name.
  const std::string hash = Sha256(bytes);
  const std::string token = RandomToken();
  auto db = pool_.Take();
  const auto waiting = db->Exec("SELECT count(*) FROM jobs").Number(0, 0);
  // At a limit of 100 the hundredth waiting job is accepted and the next submission refused. This
  // comes before the duplicate test, so a replay already stored also gets the 503 while the queue
  // is full.
  if (waiting >= settings_.queueLimit)
    return WithRetryAfter(
        ErrorResponse(503, "too many replays are waiting to be played; try again in a minute"), 60);
  // The result, its replay and its job go in together, because a result without the other two
  // could be neither played nor downloaded.
  const auto added = InTransaction(*db, [&] {
    const Rows row = db->Exec(
        "INSERT INTO results (sha256, name, score, longest_run, rounds, token_hash) "
        "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (sha256) DO NOTHING RETURNING id",
        {Param::Binary(hash), name, replay.score, replay.maxInARow, replay.rounds,
         Param::Binary(Sha256(token))});
    // On a known hash the insert does nothing and returns no row. The empty string carries that
    // out of the transaction, as a real id is never empty.
    if (row.Count() == 0) return std::string();
    const std::string id = row.Text(0, 0);
    db->Exec("INSERT INTO replays (result_id, bytes) VALUES ($1, $2)", {id, Param::Binary(bytes)});
    db->Exec("INSERT INTO jobs (result_id) VALUES ($1)", {id});
    return id;
  });
  if (!added.empty()) {
    ServerMetrics().Submitted();
    // This answer is the only place the token appears in clear: the table keeps just its hash, so
    // it cannot be given out again.
    return Json(202, "{\"id\": " + Quoted(added) +
                         ", \"status\": \"pending\", \"delete_token\": " + Quoted(token) + "}\n");
  }
  // Sent before: the same row, without its token, which only its first sender holds.
  const Rows row =
      db->Exec("SELECT id, status FROM results WHERE sha256 = $1", {Param::Binary(hash)});
  // The insert met this hash but the row has gone since, so it was deleted between the two
  // statements. Sending the file again can then succeed as new.
  if (row.Count() == 0)
    return WithRetryAfter(ErrorResponse(503, "the same replay is being removed; try again"), 1);
  return Json(200, "{\"id\": " + Quoted(row.Text(0, 0)) +
                       ", \"status\": " + Quoted(row.Text(0, 1)) + "}\n");
}

Response Api::Result(const std::string& text) {
  const long long id = ParseId(text);
  const std::string unknown = "there is no result " + text;
  if (id < 0) return ErrorResponse(404, unknown);
  auto db = reads_.Take();
  const Rows row = db->Exec(
      "SELECT id, status, name, score, longest_run, rounds, reason FROM results WHERE id = $1",
      {id});
  if (row.Count() == 0) return ErrorResponse(404, unknown);
  const std::string status = row.Text(0, 1);
  // The id goes out as a string, so clients that read numbers as doubles keep all its digits.
  // Score, longest run and rounds are inserted as bare numbers.
  std::string json = "{\"id\": " + Quoted(row.Text(0, 0)) + ", \"status\": " + Quoted(status) +
                     ", \"name\": " + Quoted(row.Text(0, 2)) + ", \"score\": " + row.Text(0, 3) +
                     ", \"longest_run\": " + row.Text(0, 4) + ", \"rounds\": " + row.Text(0, 5);
  // The rank is worked out at each request from the three figures that order the table, so it
  // moves as other results are verified.
  if (status == "verified")
    json += ", \"rank\": " +
            std::to_string(RankOf(*db, row.Number(0, 3), row.Number(0, 4), row.Number(0, 5)));
  if (status == "rejected") json += ", \"reason\": " + Quoted(row.Text(0, 6));
  return Json(200, json + "}\n");
}

Response Api::Table(const std::string& query) {
  const auto values = ParseQuery(query);
  const std::optional<Period> period = PeriodOf(values);
  if (!period) return ErrorResponse(400, "period must be all, week or day");
  const std::optional<int> limit = Whole(values, "limit", kDefaultTableLimit, 1, kMaxTableLimit);
  if (!limit)
    return ErrorResponse(
        400, "limit must be a whole number from 1 to " + std::to_string(kMaxTableLimit));
  std::optional<Cursor> after;
  if (values.count("after")) {
    Cursor cursor;
    // The cursor is decoded against the period asked for, so one from the week's table cannot
    // continue the day's.
    if (!DecodeCursor(values.at("after"), *period, cursor))
      return ErrorResponse(400, "after must be a \"next\" this server gave for the same period");
    after = cursor;
  }
  auto db = reads_.Take();
  return Json(200, PageJson(*period, ReadPage(*db, *period, *limit, after)));
}

// The same table for people: errors are pages instead of the API's answers, the page size is
// fixed, and a missing period means the week where PeriodOf would take all.
Response Api::HtmlTable(const std::string& query) {
  const auto values = ParseQuery(query);
  const auto asked = values.find("period");
  // A person's first look is at this week's table.
  const std::optional<Period> period = ParsePeriod(asked == values.end() ? "week" : asked->second);
  if (!period)
    return Html(400, ErrorPageHtml("The table has this week, today and all time; there is no "
                                   "other period."));
  std::optional<Cursor> after;
  if (values.count("after")) {
    Cursor cursor;
    if (!DecodeCursor(values.at("after"), *period, cursor))
      return Html(400, ErrorPageHtml("This link to a page of the table is broken."));
    after = cursor;
  }
  // Caught here, before Answer can see it, so that a reader in a browser gets a page with the same
  // retry time.
  try {
    auto db = reads_.Take();
    const TablePage page = ReadPage(*db, *period, kDefaultTableLimit, after);
    // The two flags say whether this is the first page, as no cursor was given, and whether there
    // is a browser site to link to.
    return Html(200, TablePageHtml(*period, page, {!after, settings_.site != nullptr}));
  } catch (const DatabaseError&) {
    return WithRetryAfter(
        Html(503, ErrorPageHtml("The hall of fame cannot be read just now; try again shortly.")),
        kRetryAfterDatabase);
  }
}

Response Api::Around(const std::string& text, const std::string& query) {
  const auto values = ParseQuery(query);
  const std::optional<Period> period = PeriodOf(values);
  if (!period) return ErrorResponse(400, "period must be all, week or day");
  // Zero is allowed here, unlike for the table's limit.
  const std::optional<int> count = Whole(values, "count", kDefaultAround, 0, kMaxAround);
  if (!count)
    return ErrorResponse(400,
                         "count must be a whole number from 0 to " + std::to_string(kMaxAround));
  const std::string missing = "there is no verified result " + text + " on this table";
  const long long id = ParseId(text);
  if (id < 0) return ErrorResponse(404, missing);
  auto db = reads_.Take();
  const std::optional<TablePage> page = ReadAround(*db, *period, id, *count);
  // The same 404 serves a malformed id and one that ReadAround does not find on this period's
  // table.
  if (!page) return ErrorResponse(404, missing);
  return Json(200, PageJson(*period, *page));
}

Response Api::ReplayFile(const std::string& text) {
  const long long id = ParseId(text);
  const std::string missing = "there is no verified result " + text;
  if (id < 0) return ErrorResponse(404, missing);
  auto db = reads_.Take();
  // Pending and rejected results match no row, so they get the same 404 as an unknown id.
  const Rows row = db->Exec(
      "SELECT p.bytes FROM results r JOIN replays p ON p.result_id = r.id "
      "WHERE r.id = $1 AND r.status = 'verified'",
      {id});
  if (row.Count() == 0) return ErrorResponse(404, missing);
  Response response{http::status::ok, 11};
  response.set(http::field::content_type, "application/octet-stream");
  // The file name is built from the parsed number, not the text of the address, so it holds digits
  // only and "007" becomes 7.
  response.set(http::field::content_disposition,
               "attachment; filename=\"zirkulon-" + std::to_string(id) + ".zrp\"");
  // A verified replay never changes.
  response.set(http::field::cache_control, "public, max-age=31536000, immutable");
  response.body() = row.Bytes(0, 0);
  return response;
}

Response Api::Remove(const Request& request, const std::string& text) {
  const long long id = ParseId(text);
  const std::string unknown = "there is no result " + text;
  if (id < 0) return ErrorResponse(404, unknown);
  const auto header = request.find(http::field::authorization);
  const std::string bearer = "Bearer ";
  // A header shorter than the prefix is no problem: substr gives what there is and the comparison
  // fails. The scheme must be spelled exactly so, capital B included.
  if (header == request.end() || header->value().substr(0, bearer.size()) != bearer) {
    Response response = ErrorResponse(401,
                                      "send the result's delete token as "
                                      "\"Authorization: Bearer <delete_token>\"");
    response.set(http::field::www_authenticate, "Bearer");
    return response;
  }
  const std::string token(header->value().substr(bearer.size()));
  auto db = pool_.Take();
  // Id and token are tested by the delete itself, so nothing can change between the check and the
  // removal. The hash is taken over the token's hex text, just as Submit stored it.
  const Rows removed =
      db->Exec("DELETE FROM results WHERE id = $1 AND token_hash = $2 RETURNING id",
               {id, Param::Binary(Sha256(token))});
  if (removed.Count() == 1) return Response{http::status::no_content, 11};
  // Nothing was deleted, so this second query tells a result that does not exist, 404, from a
  // wrong token, 403.
  if (db->Exec("SELECT 1 FROM results WHERE id = $1", {id}).Count() == 0)
    return ErrorResponse(404, unknown);
  return ErrorResponse(403, "the delete token is not this result's");
}

Response Api::Health() {
  try {
    // Both pools must answer, since one failing stops either the submissions or the reads. Each is
    // tried with a limit of two seconds, so the check itself does not hang for long.
    for (Pool* pool : {&pool_, &reads_}) pool->Take(std::chrono::seconds(2))->Exec("SELECT 1");
  } catch (const DatabaseError&) {
    return WithRetryAfter(ErrorResponse(503, kDatabaseDown), kRetryAfterDatabase);
  }
  return Json(200, "{\"status\": \"ok\"}\n");
}

Response Api::MetricsText() {
  // Stays -1 when the database cannot be asked. The failure is swallowed below so that the other
  // metrics can still be read during an outage.
  long long depth = -1;
  try {
    auto db = pool_.Take(std::chrono::seconds(2));
    depth = db->Exec("SELECT count(*) FROM jobs").Number(0, 0);
  } catch (const DatabaseError&) {
  }
  Response response{http::status::ok, 11};
  response.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
  // Answer counts this request only after the text is made, so it first shows in the next reading.
  response.body() = ServerMetrics().Text(depth);
  return response;
}
