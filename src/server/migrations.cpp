/*
 * Brings the database's schema up to what this program knows. Migrate holds an advisory lock while
 * ApplyMissing compares schema_migrations with Migrations() and runs the missing ones, so servers
 * starting together take turns and the later ones find the work done.
 */
#include "server/migrations.h"

#include <set>

namespace {

// Any number of its own, held only while migrating.
constexpr long long kMigrationLock = 0x5a69726b756c6f6e;  // "Zirkulon"

void ApplyMissing(Connection& connection) {
  connection.ExecScript(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, "
      "name text NOT NULL, applied timestamptz NOT NULL DEFAULT now())");
  std::set<int> applied;
  const Rows rows = connection.Exec("SELECT version FROM schema_migrations");
  for (int i = 0; i < rows.Count(); ++i) applied.insert(static_cast<int>(rows.Number(i, 0)));
  // Takes the last entry as the newest, so Migrations() must be in ascending order of version.
  const int known = Migrations().empty() ? 0 : Migrations().back().version;
  if (!applied.empty() && *applied.rbegin() > known)
    throw DatabaseError("the database has schema version " + std::to_string(*applied.rbegin()) +
                        ", made by a later zirkulon-server; this one knows up to " +
                        std::to_string(known));
  for (const Migration& migration : Migrations()) {
    if (applied.count(migration.version)) continue;
    // Script and record commit together: a failed script leaves no row and is tried again next
    // time. The script must not commit by itself.
    InTransaction(connection, [&] {
      connection.ExecScript(migration.sql);
      connection.Exec("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)",
                      {migration.version, migration.name});
    });
  }
}

}  // namespace

void Migrate(Connection& connection) {
  connection.Exec("SELECT pg_advisory_lock($1)", {kMigrationLock});
  try {
    ApplyMissing(connection);
  } catch (...) {
    // The lock ends with the database session, so a broken connection needs no unlock.
    if (connection.Ok()) connection.Exec("SELECT pg_advisory_unlock($1)", {kMigrationLock});
    throw;
  }
  connection.Exec("SELECT pg_advisory_unlock($1)", {kMigrationLock});
}
