// What the compressed decoders share: the codec hands over pieces of 16-bit PCM (a frame or a
// packet each), which are gathered into the engine's blocks; a piece whose format differs from
// the block's starts the next block, so the output is reopened between blocks. Pause, resume and
// volume answer kNoDecoder in the wrong state, and the position stays at the seek's target while
// the seek waits for the thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/decoders/pcm_stream_decoder.h"
#include "engine/engine_result.h"

namespace cz::engine {

struct PcmPiece {
  PcmFormat format;              // always 16 bits per sample
  std::vector<int16_t> samples;  // interleaved, whole sample frames
};

class CCompressedDecoder : public CPcmStreamDecoder {
 public:
  Result PauseDecoding() override;
  Result ResumeDecoding() override;
  int64_t GetPlayPosition() override;
  Result SetLevel(int32_t volume, int32_t balance) override;

 protected:
  // The next piece of PCM into piece (its samples arrive empty); false at the end of the stream
  // or on an error that ends it. After a false a seek must make it deliver again.
  virtual bool DecodePiece(IMediaInput& input, PcmPiece& piece) = 0;
  // Positions the codec at ms.
  virtual void SeekCodec(IMediaInput& input, int64_t ms) = 0;

  size_t BlockBytes() const override { return 32768; }
  size_t ReadBlock(IMediaInput& input, uint8_t* data, size_t capacity) final;
  void SeekStream(IMediaInput& input, int64_t ms) final;
  PcmFormat BlockFormat() const final { return blockFormat_; }

  // Stores a tag's text under key unless it is empty.
  static void StoreText(IMedia& media, std::u16string_view key, std::u16string_view text, bool writable);

 private:
  PcmPiece piece_;
  size_t pieceUsed_ = 0;  // samples of piece_ already handed on
  PcmFormat blockFormat_;
};

}  // namespace cz::engine
