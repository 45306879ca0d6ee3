// PostgreSQL through libpq: connections from a small pool, statements with their values as
// parameters only.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The database cannot be reached, or a statement failed for a reason of the database's own.
struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A statement's rows, read as text.
class Rows {
 public:
  explicit Rows(PGresult* result) : result_(result, PQclear) {}
  int Count() const { return PQntuples(result_.get()); }
  bool Null(int row, int column) const { return PQgetisnull(result_.get(), row, column); }
  std::string Text(int row, int column) const;
  long long Number(int row, int column) const;
  // A bytea column, unescaped.
  std::string Bytes(int row, int column) const;
  PGresult* Raw() const { return result_.get(); }

 private:
  std::shared_ptr<PGresult> result_;
};

// A value for a statement: text, or raw bytes sent as binary (for bytea).
struct Param {
  Param(std::string text) : value(std::move(text)) {}
  Param(const char* text) : value(text) {}
  Param(long long number) : value(std::to_string(number)) {}
  Param(int number) : value(std::to_string(number)) {}
  static Param Binary(std::string bytes) {
    Param param(std::move(bytes));
    param.binary = true;
    return param;
  }
  static Param Null() {
    Param param("");
    param.null = true;
    return param;
  }
  std::string value;
  bool binary = false;
  bool null = false;
};

class Connection {
 public:
  explicit Connection(const std::string& address);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Rows Exec(const std::string& sql, const std::vector<Param>& params = {});
  // Several statements without values, such as a migration's file.
  void ExecScript(const std::string& sql);
  bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }

 private:
  PGconn* conn_;
};

// Runs a function in one transaction, rolled back when it throws.
template <typename F>
auto InTransaction(Connection& connection, F&& body) {
  connection.Exec("BEGIN");
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      connection.Exec("COMMIT");
    } else {
      auto result = body();
      connection.Exec("COMMIT");
      return result;
    }
  } catch (...) {
    try {
      if (connection.Ok()) connection.Exec("ROLLBACK");
    } catch (const DatabaseError&) {
    }
    throw;
  }
}

// Connections for the threads that answer requests and for the workers; a broken one is dropped
// and made again on the next use, so the service recovers by itself when the database returns.
class Pool {
 public:
  Pool(std::string address, int size) : address_(std::move(address)), free_slots_(size) {}

  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<Connection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    ~Lease() { pool_.Return(std::move(connection_)); }
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    Pool& pool_;
    std::unique_ptr<Connection> connection_;
  };

  // Throws DatabaseError when no connection is free within the wait or none can be made.
  Lease Take(std::chrono::milliseconds wait = std::chrono::seconds(5));

 private:
  void Return(std::unique_ptr<Connection> connection);

  std::string address_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  int free_slots_;
};
