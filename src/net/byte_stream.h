// The small byte-stream interface the HTTP and packet readers work over: a socket in the program,
// a memory buffer in tests and fuzz targets.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "net/net_result.h"

namespace cz {

class IByteStream {
 public:
  virtual ~IByteStream() = default;
  // Up to size bytes into buffer; got 0 with success means the peer has closed.
  virtual NetResult Read(char* buffer, size_t size, size_t& got) = 0;
  // All of the bytes, or a failure.
  virtual NetResult Write(std::string_view bytes) = 0;
};

// Hands out its input in pieces of at most pieceSize bytes (to show a reader copes with any split),
// then reports the close; keeps what is written.
class CMemoryStream final : public IByteStream {
 public:
  explicit CMemoryStream(std::string input = {}, size_t pieceSize = static_cast<size_t>(-1))
      : input_(std::move(input)), pieceSize_(pieceSize ? pieceSize : 1) {}

  NetResult Read(char* buffer, size_t size, size_t& got) override;
  NetResult Write(std::string_view bytes) override;

  const std::string& Written() const { return written_; }
  size_t Unread() const { return input_.size() - pos_; }

 private:
  std::string input_;
  size_t pieceSize_;
  size_t pos_ = 0;
  std::string written_;
};

// Hands out bytes already received before reading on from the stream below.
class CPrefixedStream final : public IByteStream {
 public:
  CPrefixedStream(std::string_view prefix, IByteStream& below) : prefix_(prefix), below_(below) {}
  NetResult Read(char* buffer, size_t size, size_t& got) override;
  NetResult Write(std::string_view bytes) override { return below_.Write(bytes); }

 private:
  std::string_view prefix_;
  IByteStream& below_;
};

}  // namespace cz
