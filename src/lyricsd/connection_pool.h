// A few database connections shared by the worker threads: a call leases one, waiting while all
// are in use, and gives it back when the lease ends.
#pragma once
#include <condition_variable>
#include <mutex>
#include <vector>

namespace cz {

template <class Connection>
class ConnectionPool {
 public:
  void Add(Connection c) {
    {
      std::lock_guard lock(m_);
      free_.push_back(c);
    }
    available_.notify_one();
  }

  class Lease {
   public:
    explicit Lease(ConnectionPool& pool) : pool_(pool) {
      std::unique_lock lock(pool_.m_);
      pool_.available_.wait(lock, [&] { return !pool_.free_.empty(); });
      conn_ = pool_.free_.back();
      pool_.free_.pop_back();
    }
    ~Lease() { pool_.Add(conn_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection get() const { return conn_; }

   private:
    ConnectionPool& pool_;
    Connection conn_{};
  };

 private:
  std::mutex m_;
  std::condition_variable available_;
  std::vector<Connection> free_;
};

}  // namespace cz
