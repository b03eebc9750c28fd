// CID3v2: the ID3v2 tag of one song file, read into a list of raw frames and written back whole.
// Frames the program does not understand travel through untouched.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "base/result.h"

namespace cz {

struct ID3v2FrameHeader {
  std::string id;  // 4 characters, 3 in a version-2 tag
  bool tagAlterPreservation = false;
  bool fileAlterPreservation = false;
  bool readOnly = false;
  bool grouping = false;
  bool compression = false;
  bool encryption = false;
  bool unsynchronisation = false;
  bool dataLengthIndicator = false;
  int index = -1;  // position in the tag as read; -1 for a new frame
};

class CID3v2Frame {
 public:
  virtual ~CID3v2Frame() = default;
  // The header for version then the data.
  virtual void Serialise(int version, std::string& out) const;
  virtual void WriteHeader(int version, std::string& out) const;

  // The data as stored; for a version-3 frame the group, encryption and size bytes its flags
  // announce come first.
  const std::string& Data() const { return data_; }
  // The frame's content with those extra bytes skipped; false when it is compressed or encrypted.
  bool Content(int version, std::string_view& out) const;
  // New content: the flags that described the old data no longer apply.
  void ReplaceData(std::string data);

  ID3v2FrameHeader header;

 private:
  friend class CID3v2;
  std::string data_;
};

class CID3v2 {
 public:
  static constexpr uint32_t kMaxTagSize = 0x0FFFFFFF;  // what the 28-bit size field can say

  CID3v2() = default;
  virtual ~CID3v2();
  CID3v2(const CID3v2&) = delete;
  CID3v2& operator=(const CID3v2&) = delete;

  // kFileNotSupported unless the path ends in ".mp3"; kNoId3v2Tag, kUnsupportedId3v2Version,
  // kInvalidId3v2Frame, kReadFileFailed; kLastErrorText ("path: reason") when it cannot be opened.
  // writable: the song stays locked against other writers of its tags until Close, so that the
  // tag read here is the one Write replaces.
  Result Open(std::u16string_view path, bool writable, bool createIfMissing);
  void Close();
  // Replaces the song with one holding the new tag and the same audio bytes; nothing is written
  // when the tag is unchanged, nor when the file changed since it was read (kLastErrorText).
  Result Write();

  int Version() const { return header_[3]; }
  bool IsNew() const { return isNew_; }
  uint64_t TagOffset() const { return tagOffset_; }
  uint64_t TagSize() const { return tagSize_; }
  std::vector<std::unique_ptr<CID3v2Frame>>& Frames() { return frames_; }
  const std::vector<std::unique_ptr<CID3v2Frame>>& Frames() const { return frames_; }
  CID3v2Frame& AddFrame(std::string id);

  // The tag in memory: parses a tag from bytes that begin with "ID3" (for tests and fuzzing).
  Result ParseTag(std::string_view bytes);
  // The tag as it would be written, grown or kept to the size the rules give.
  std::string BuildTag() const;

 private:
  Result ReadFrames(std::string_view body);

  std::u16string path_;
  bool writable_ = false;
  FileReplaceLock lock_;
  FileStamp stamp_;
  uint8_t header_[10] = {};
  uint64_t tagOffset_ = 0;
  uint64_t tagSize_ = 0;        // bytes in the file, footer included; 0 for a new tag
  uint32_t extHeaderSize_ = 0;  // dropped when the tag is written
  bool isNew_ = false;
  bool hasFooter_ = false;
  std::string oldTag_;  // the tag's bytes as they are in the file
  std::vector<std::unique_ptr<CID3v2Frame>> frames_;
  int frameCounter_ = 0;
};

// 7 bits per byte, as ID3v2 sizes are stored.
uint32_t ReadSynchsafe(const uint8_t* p);
void AppendSynchsafe(std::string& out, uint32_t value);
// FF 00 back to FF.
std::string RemoveUnsynchronisation(std::string_view bytes);

}  // namespace cz
