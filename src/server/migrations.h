// The schema, made and brought up to date by the service itself at start.
#pragma once

#include <string>
#include <vector>

#include "server/database.h"

// One versioned SQL file of src/server/sql/, built into the program.
struct Migration {
  int version;
  std::string name;
  std::string sql;
};

// The files in order of version (made at build time).
const std::vector<Migration>& Migrations();

// Applies the migrations the database lacks, each in a transaction of its own. Copies starting at
// once take turns by an advisory lock, so each file is applied once. Throws DatabaseError, also
// for a database migrated by a later version of the service.
void Migrate(Connection& connection);
