// The server's options, from its command line and its configuration file.
#pragma once

#include <string>
#include <vector>

struct ServerOptions {
  std::string database;      // a libpq connection string; empty takes libpq's PG* variables
  std::string readDatabase;  // a replica for the reads of the table; empty: the database
  std::string listen = "127.0.0.1";
  int port = 8080;
  int workers = 1;
  bool workerOnly = false;
  int connections = 8;   // to the database, for the requests
  std::string verifier;  // the game's program; empty finds it
  int verifySeconds = 60;
  int verifyMemoryMiB = 1024;
  int leaseSeconds = 0;  // 0: twice the verification's time and a little
  int attempts = 3;      // plays of one replay whose worker died before a replay is refused
  int bodyBytes = 256 * 1024;
  int maxMinutes = 120;
  int ratePerMinute = 30;
  int queueLimit = 10000;
  int requestSeconds = 10;
  int maxClients = 1000;
  std::vector<std::string> trustedProxies;
  std::vector<std::string> gameVersions;  // empty: the version this build plays
  std::string site;                       // the browser site to serve; empty: none

  // The command: serve (the default), "remove" with its id, or "migrate".
  std::string command = "serve";
  std::string removeId;
  bool help = false, version = false;
  std::string error;
};

ServerOptions ParseOptions(int argc, char** argv);
std::string UsageText();
