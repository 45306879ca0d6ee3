/*
 * Runs statements on libpq connections and lends those connections out from a bounded pool. A
 * caller takes a Lease, runs Exec through it and reads the Rows; the lease's destructor hands the
 * connection back through Return. Idle connections, those lent or being made, and free_slots_ add
 * up to the pool's size, and a connection is made only on demand.
 */
#include "server/database.h"

Connection::Connection(const std::string& address) : conn_(PQconnectdb(address.c_str())) {
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The text belongs to conn_, so it is copied before PQfinish; a destructor does not run when
    // its constructor throws, so the handle is freed here.
    const std::string message = PQerrorMessage(conn_);
    PQfinish(conn_);
    throw DatabaseError("cannot connect to the database: " + message);
  }
  // Notices (such as those of IF NOT EXISTS) are no concern of the log.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

Connection::~Connection() {
  PQfinish(conn_);
}

Rows Connection::Exec(const std::string& sql, const std::vector<Param>& params) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const Param& param : params) {
    values.push_back(param.null ? nullptr : param.value.data());
    // libpq reads a text value up to its NUL and uses the length only for binary ones, which may
    // hold zero bytes.
    lengths.push_back(static_cast<int>(param.value.size()));
    formats.push_back(param.binary ? 1 : 0);
  }
  PGresult* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                  values.data(), lengths.data(), formats.data(), 0);
  // Owned before the status is checked, so that a throw still clears the result.
  Rows rows(result);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw DatabaseError(PQerrorMessage(conn_));
  return rows;
}

void Connection::ExecScript(const std::string& sql) {
  Rows rows(PQexec(conn_, sql.c_str()));
  const ExecStatusType status = PQresultStatus(rows.Raw());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw DatabaseError(PQerrorMessage(conn_));
}

std::string Rows::Text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

long long Rows::Number(int row, int column) const {
  return std::stoll(Text(row, column));
}

std::string Rows::Bytes(int row, int column) const {
  std::size_t size = 0;
  unsigned char* bytes = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column)), &size);
  if (!bytes) throw DatabaseError("out of memory reading bytes");
  std::string out(reinterpret_cast<char*>(bytes), size);
  PQfreemem(bytes);
  return out;
}

Pool::Lease Pool::Take(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!freed_.wait_for(lock, wait, [&] { return !idle_.empty() || free_slots_ > 0; }))
    throw DatabaseError("every connection to the database is busy");
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(connection));
  }
  --free_slots_;
  // Connecting may take long, so it happens unlocked; the slot is claimed first, so that others
  // cannot exceed the pool's size meanwhile.
  lock.unlock();
  try {
    return Lease(*this, std::make_unique<Connection>(address_));
  } catch (...) {
    lock.lock();
    ++free_slots_;
    freed_.notify_one();
    throw;
  }
}

void Pool::Return(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  if (connection && connection->Ok()) {
    idle_.push_back(std::move(connection));
  } else {
    // One broken connection tells that the database went away: the idle ones went with it.
    free_slots_ += 1 + static_cast<int>(idle_.size());
    idle_.clear();
  }
  // One broken connection and 3 idle ones free 4 slots at once, so all the waiters are woken, not
  // one.
  freed_.notify_all();
}
