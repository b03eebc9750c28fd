/*
 * Turns a codec's decoded pieces into PCM blocks of two-byte samples for the stream decoder it
 * builds on, keeping one piece and how much of it is used between reads. Pause, resume, position
 * and level calls check state or output before the base runs them, and a seek drops the held piece
 * before moving the codec.
 */
#include "engine/decoders/compressed_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/media/media_item.h"

namespace cz::engine {

static_assert(std::endian::native == std::endian::little, "PCM blocks are little-endian");

Result CCompressedDecoder::PauseDecoding() {
  if (State() != kPlaying) return kNoDecoder;
  return CPcmStreamDecoder::PauseDecoding();
}

Result CCompressedDecoder::ResumeDecoding() {
  if (State() != kPaused) return kNoDecoder;
  return CPcmStreamDecoder::ResumeDecoding();
}

int64_t CCompressedDecoder::GetPlayPosition() {
  // While a seek waits or there is no output, reports SeekBase instead of asking the base.
  if (SeekPending() || !Output()) return SeekBase();
  return CPcmStreamDecoder::GetPlayPosition();
}

Result CCompressedDecoder::SetLevel(int32_t volume, int32_t balance) {
  if (!Output()) return kNoDecoder;
  return CPcmStreamDecoder::SetLevel(volume, balance);
}

// Returns the bytes filled, stopping early at a stop, a pending seek, the codec's end or a format
// change.
size_t CCompressedDecoder::ReadBlock(IMediaInput& input, uint8_t* data, size_t capacity) {
  size_t filled = 0;  // bytes
  while (filled < capacity) {
    if (pieceUsed_ >= piece_.samples.size()) {
      piece_.samples.clear();
      pieceUsed_ = 0;
      if (Stopping() || SeekPending() || !DecodePiece(input, piece_)) {
        piece_.samples.clear();
        break;
      }
      if (piece_.format.channels == 0 || piece_.samples.size() % piece_.format.channels) {
        piece_.samples.clear();  // a codec fault: never hand on a torn sample frame
        continue;
      }
    }
    if (filled == 0) blockFormat_ = piece_.format;
    else if (!(piece_.format == blockFormat_)) break;  // the next block carries the new format
    const size_t align = blockFormat_.channels;
    // Halving converts free bytes to samples; rounding down keeps whole frames, e.g. 14 free bytes
    // in stereo: 7 samples, take 6.
    size_t take = std::min(piece_.samples.size() - pieceUsed_, (capacity - filled) / 2);
    take -= take % align;
    if (take == 0) break;
    std::memcpy(data + filled, piece_.samples.data() + pieceUsed_, take * 2);
    pieceUsed_ += take;
    filled += take * 2;
  }
  return filled;
}

void CCompressedDecoder::SeekStream(IMediaInput& input, int64_t ms) {
  piece_.samples.clear();
  pieceUsed_ = 0;
  SeekCodec(input, ms);
}

// Empty text leaves the item's existing value untouched.
void CCompressedDecoder::StoreText(IMedia& media, std::u16string_view key, std::u16string_view text, bool writable) {
  if (!text.empty()) media.SetInfo(key, text, writable);
}

}  // namespace cz::engine
