/*
 * Turns the command line and any configuration files into a ServerOptions, and writes the help
 * text from the same table. Options() ties each name to a setter; ParseOptions and ReadConfig look
 * the name up with Find, check that a needed value is there and call the setter. Settings take
 * effect in the order they are read, so the later of two values for a single-valued option wins,
 * whichever source it came from. A problem is left as text in options.error, which ends the
 * reading, so the first one found is the one reported.
 */
#include "server/options.h"

#include <fstream>
#include <functional>
#include <limits>

namespace {

// The value text also decides whether the option needs one: nullptr lets it stand alone, anything
// else is the placeholder shown in the help and in errors. A setter reports a bad value through
// options.error.
struct Option {
  const char* name;
  const char* value;  // nullptr for a switch
  const char* help;
  std::function<void(ServerOptions&, const std::string&)> set;
};

// A whole number from min to max, or an error naming the option.
std::function<void(ServerOptions&, const std::string&)> Number(int ServerOptions::*field, int min,
                                                               int max) {
  // The setter doesn't know its option's name, so the message begins at the verb; ReadConfig and
  // ParseOptions put the name before it, as in "--port expects a whole number from 0 to 65535".
  return [=](ServerOptions& options, const std::string& text) {
    std::size_t used = 0;
    long long value = 0;
    try {
      value = std::stoll(text, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stoll stops at the first character it can't use, so "80x" gives 2 used of 3 and is refused.
    // Text it throws on leaves used at 0, which only an empty text would match, hence the test for
    // that. The range is checked on the long long, before the cast to int could change the number.
    if (used != text.size() || text.empty() || value < min || value > max)
      options.error = "expects a whole number from " + std::to_string(min) + " to " +
                      std::to_string(max) + ", not \"" + text + "\"";
    else
      options.*field = static_cast<int>(value);
  };
}

std::function<void(ServerOptions&, const std::string&)> Text(std::string ServerOptions::*field) {
  return [=](ServerOptions& options, const std::string& text) { options.*field = text; };
}

const int kMax = std::numeric_limits<int>::max();

const std::vector<Option>& Options() {
  // Built at the first call and constant from then on, so the pointers Find returns stay valid.
  // The order here is the order of the help. The defaults in the help texts are only words: the
  // values themselves stand in ServerOptions, and the two must be changed together.
  static const std::vector<Option> options = {
      {"database", "CONNINFO", "the PostgreSQL database (libpq's form; default: PG* variables)",
       Text(&ServerOptions::database)},
      {"read-database", "CONNINFO",
       "a replica to read the table, results and replays from (default: --database)",
       Text(&ServerOptions::readDatabase)},
      {"listen", "ADDRESS", "the address to answer on (default 127.0.0.1)",
       Text(&ServerOptions::listen)},
      {"port", "N", "the port to answer on (default 8080; 0 picks a free one)",
       Number(&ServerOptions::port, 0, 65535)},
      {"workers", "N", "replays played at once by this server (default 1)",
       Number(&ServerOptions::workers, 0, 256)},
      {"worker-only", nullptr, "play replays only, answer no requests",
       [](ServerOptions& o, const std::string&) { o.workerOnly = true; }},
      {"connections", "N", "connections to the database for requests (default 8)",
       Number(&ServerOptions::connections, 1, 1000)},
      {"verifier", "PROGRAM", "the game's program that plays replays (default: found)",
       Text(&ServerOptions::verifier)},
      {"verify-seconds", "N", "processor and clock time a replay may take (default 60)",
       Number(&ServerOptions::verifySeconds, 1, 86400)},
      {"verify-memory", "MIB", "memory a replay may take (default 1024)",
       Number(&ServerOptions::verifyMemoryMiB, 16, 1 << 20)},
      {"lease-seconds", "N", "how long a job waits for its worker (default: twice the above)",
       Number(&ServerOptions::leaseSeconds, 1, 86400)},
      {"attempts", "N", "plays of a replay whose worker died before it is refused (default 3)",
       Number(&ServerOptions::attempts, 1, 100)},
      {"max-body", "BYTES", "the largest replay taken (default 262144)",
       Number(&ServerOptions::bodyBytes, 64, 64 << 20)},
      {"max-minutes", "N", "the longest play a replay may hold (default 120)",
       Number(&ServerOptions::maxMinutes, 1, 120)},
      {"rate", "N", "submissions a minute per client address (default 30; 0: no limit)",
       Number(&ServerOptions::ratePerMinute, 0, kMax)},
      {"queue-limit", "N", "replays waiting at most; past it submissions wait (default 10000)",
       Number(&ServerOptions::queueLimit, 1, kMax)},
      {"request-seconds", "N", "time a client has to send a request (default 10)",
       Number(&ServerOptions::requestSeconds, 1, 3600)},
      {"max-clients", "N", "connections open at once (default 1000)",
       Number(&ServerOptions::maxClients, 1, 1000000)},
      {"trusted-proxy", "ADDRESS",
       "a proxy whose X-Forwarded-For names the client (may be given again)",
       [](ServerOptions& o, const std::string& v) { o.trustedProxies.push_back(v); }},
      {"site", "FOLDER", "the browser site (make web's build-web) to serve under /play/",
       Text(&ServerOptions::site)},
      {"game-version", "VERSION",
       "a game version whose replays are taken (may be given again; default this build's)",
       [](ServerOptions& o, const std::string& v) { o.gameVersions.push_back(v); }},
  };
  return options;
}

const Option* Find(const std::string& name) {
  for (const Option& option : Options())
    if (name == option.name) return &option;
  return nullptr;
}

std::string Trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  // Both ends are indexes, so the length needs the + 1: " ab " has its ends at 1 and 2, a length
  // of 2.
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// "name = value" lines, as the options without their dashes; # starts a comment.
void ReadConfig(const std::string& path, ServerOptions& options) {
  std::ifstream in(path);
  if (!in) {
    options.error = "cannot read the configuration file " + path;
    return;
  }
  std::string line;
  for (int number = 1; std::getline(in, line) && options.error.empty(); ++number) {
    // The comment is cut first, wherever its # stands, so a value can't contain one. Trim also
    // removes the \r that Windows line ends leave behind.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto equals = line.find('=');
    // Without an equals sign the position is npos and the whole line is the name, as a switch is
    // written. Only the first sign splits: "database = host=db port=5433" sets database to
    // "host=db port=5433".
    const std::string name = Trim(line.substr(0, equals));
    // config, help and version are not in Options, so they are unknown settings here and one file
    // can't read in another.
    const Option* option = Find(name);
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (!option) {
      options.error = where + "unknown setting \"" + name + "\"";
    } else if (option->value && equals == std::string::npos) {
      options.error = where + name + " needs a value (" + name + " = " + option->value + ")";
    } else {
      option->set(options, equals == std::string::npos ? "" : Trim(line.substr(equals + 1)));
      if (!options.error.empty()) options.error = where + name + " " + options.error;
    }
  }
}

}  // namespace

ServerOptions ParseOptions(int argc, char** argv) {
  ServerOptions options;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
  for (std::size_t i = 0; i < words.size() && options.error.empty(); ++i) {
    const std::string& word = words[i];
    if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else if (word == "--config") {
      // The file's settings land at this point: with "port = 81" in it, "--port 80 --config FILE"
      // ends at 81 and "--config FILE --port 80" at 80. The lists, trusted-proxy and game-version,
      // gather values from both.
      if (i + 1 == words.size())
        options.error = "--config needs a file";
      else
        ReadConfig(words[++i], options);
    } else if (word.rfind("--", 0) == 0) {
      std::string name = word.substr(2), value;
      const auto equals = name.find('=');
      if (equals != std::string::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      const Option* option = Find(name);
      if (!option) {
        options.error = "unknown option " + word;
      } else if (option->value && equals == std::string::npos) {
        if (i + 1 == words.size())
          options.error = "--" + name + " needs a value (" + option->value + ")";
        else
          value = words[++i];
      }
      // A missing value has set the error by now, which keeps the setter from running with an
      // empty text in its place.
      if (options.error.empty() && option) {
        option->set(options, value);
        if (!options.error.empty()) options.error = "--" + name + " " + options.error;
      }
    } else if (word == "remove" && options.command == "serve") {
      options.command = "remove";
      if (i + 1 == words.size())
        options.error = "remove needs the id of a result";
      else
        options.removeId = words[++i];
    } else if (word == "migrate" && options.command == "serve") {
      options.command = "migrate";
    } else {
      options.error = "unexpected \"" + word + "\"";
    }
  }
  // Worked out after the loop because verify-seconds may come anywhere among the words. 0 can only
  // mean not given, as the option's least value is 1. The default of 60 seconds gives 2 * 60 + 30
  // = 150.
  if (options.leaseSeconds == 0) options.leaseSeconds = 2 * options.verifySeconds + 30;
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: zirkulon-server [OPTION]...            serve the shared hall of fame\n"
      "       zirkulon-server [OPTION]... remove ID  remove a result and its replay\n"
      "       zirkulon-server [OPTION]... migrate    bring the database's schema up to date\n"
      "\n"
      "Keeps the results and their replays in PostgreSQL and takes a result only once its\n"
      "replay has been played by the game to the result it records.\n"
      "\n"
      "  --config FILE              read options from FILE: lines \"name = value\"\n";
  for (const Option& option : Options()) {
    std::string left = std::string("  --") + option.name;
    if (option.value) left += std::string(" ") + option.value;
    // The help starts at column 29, in line with the entries written by hand above and below; a
    // left part of 29 characters or more still gets one space.
    left.resize(std::max<std::size_t>(left.size() + 1, 29), ' ');
    text += left + option.help + "\n";
  }
  text +=
      "  --help                     show this and end\n"
      "  --version                  show the version and end\n";
  return text;
}
