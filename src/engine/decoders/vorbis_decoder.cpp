// CMDVorbis: Ogg Vorbis through Tremor, which reads the engine's input through callbacks.
#include <tremor/ivorbisfile.h>

#include "engine/decoders/compressed_decoder.h"
#include "engine/decoders/compressed_decoders.h"
#include "engine/decoders/vorbis_comment.h"
#include "engine/media/media_item.h"
#include "base/text.h"

namespace cz::engine {
namespace {

// Comment names FindCommentKey looks up; any name not listed here is left out of the media's
// information.
constexpr CommentField kVorbisFields[] = {
    {"DATE", u"Date"},       {"TRACKNUMBER", info::kTrack}, {"TITLE", info::kTitle},     {"ARTIST", info::kArtist},
    {"ALBUM", info::kAlbum}, {"GENRE", info::kGenre},       {"COMMENT", info::kComment},
};

// Tremor asks for count items of size bytes; dividing the bytes read by size gives whole items,
// and size 0 returns at once rather than divide by zero.
size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
  if (size == 0) return 0;
  return static_cast<IMediaInput*>(source)->Read(ptr, size * count) / size;
}
int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  // The library takes 0 as success and -1 as failure.
  return static_cast<IMediaInput*>(source)->SeekTo(offset, whence) == kOk ? 0 : -1;
}
int CloseCallback(void*) { return 0; }  // the decoder lets go of the input itself
long TellCallback(void* source) { return static_cast<long>(static_cast<IMediaInput*>(source)->Tell()); }

constexpr ov_callbacks kCallbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};

// One open of the library over an input.
class VorbisFile {
 public:
  ~VorbisFile() { Close(); }
  // Rewinds so the library reads from the first byte; open_ is set before the ov_info check, so a
  // stream that opened without usable info is still cleared by Close.
  bool Open(IMediaInput& input) {
    Close();
    if (input.SeekTo(0, IMediaInput::kFromStart) != kOk) return false;
    if (ov_open_callbacks(&input, &file_, nullptr, 0, kCallbacks) != 0) return false;
    open_ = true;
    return ov_info(&file_, -1) != nullptr;
  }
  void Close() {
    if (open_) ov_clear(&file_);
    open_ = false;
  }
  OggVorbis_File* get() { return &file_; }
  bool IsOpen() const { return open_; }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

struct VorbisValues {
  PcmFormat format;
  int64_t length = 0;
  long nominalBitRate = 0;
  bool seekable = false;
};

// Reads the first link's header; Tremor's ov_read always yields 16-bit samples, so that is the
// width given.
VorbisValues ValuesOf(OggVorbis_File* f) {
  VorbisValues v;
  const vorbis_info* vi = ov_info(f, 0);
  v.format = {static_cast<uint32_t>(vi->rate), static_cast<uint16_t>(vi->channels), 16};
  v.nominalBitRate = vi->bitrate_nominal;
  const ogg_int64_t total = ov_pcm_total(f, -1);
  // Total samples to ms: 441000 samples at 44100 Hz give 10000 ms; an unknown total (0 or a
  // negative error) gives 0.
  v.length = total > 0 && vi->rate > 0 ? total * 1000 / vi->rate : 0;
  v.seekable = ov_seekable(f) != 0;
  return v;
}

class CMDVorbis final : public CCompressedDecoder {
 public:
  std::u16string GetName() override { return u"Ogg File decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".ogg", u"ogg files"}}; }
  // Holds what the last OpenStream found, and false before any.
  bool IsSeekable() override { return values_.seekable; }

  // Opens its own VorbisFile, so the playback file_ is left untouched; a failed size query leaves
  // the size at 0.
  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    if (!input || !media) return kFailed;
    int64_t size = 0;
    input->GetFileSize(size);
    VorbisFile file;
    if (!file.Open(*input)) return kStreamOpenFailed;  // the same words as a start of the song
    const VorbisValues v = ValuesOf(file.get());
    if (v.format.channels == 0 || v.format.sampleRate == 0) return kStreamOpenFailed;
    if (const vorbis_comment* vc = ov_comment(file.get(), -1)) {
      for (int i = 0; i < vc->comments; ++i) {
        // Entries are sized by comment_lengths, not by a terminating zero; null or negative ones
        // are skipped.
        if (!vc->user_comments[i] || vc->comment_lengths[i] < 0) continue;
        const VorbisComment c = SplitVorbisComment({vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i])});
        if (const char16_t* key = FindCommentKey(kVorbisFields, c.name))
          media->SetInfo(key, Utf8ToUtf16(c.value), true);
      }
    }
    media->SetInfoInt(info::kFileSize, size, false);
    media->SetInfoInt(info::kLength, v.length, false);
    media->SetInfoInt(info::kSampleRate, v.format.sampleRate, false);
    media->SetInfoInt(info::kChannels, v.format.channels, false);
    media->SetInfoInt(info::kBitsPerSample, 16, false);
    // The bit rate is only set when the header states a positive nominal rate.
    if (v.nominalBitRate > 0) media->SetInfoInt(info::kBitRate, v.nominalBitRate, false);
    return kOk;
  }

 protected:
  // values_ is kept for IsSeekable and for the sample rate SeekCodec converts with.
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    if (!file_.Open(input)) return kStreamOpenFailed;
    values_ = ValuesOf(file_.get());
    if (values_.format.channels == 0 || values_.format.sampleRate == 0) return kStreamOpenFailed;
    format = values_.format;
    lengthMs = values_.length;
    return kOk;
  }

  // Fills up to 8192 bytes (4096 samples) with one ov_read; up to 64 holes are stepped over, and a
  // read of n bytes keeps n / 2 samples, so 4096 bytes give 2048.
  bool DecodePiece(IMediaInput&, PcmPiece& piece) override {
    // After a failed seek nothing is decoded until a later seek succeeds.
    if (seekFailed_) return false;
    constexpr size_t kPieceBytes = 8192;
    piece.samples.resize(kPieceBytes / 2);
    for (int holes = 0; holes < 64; ++holes) {
      int link = 0;
      const long n = ov_read(file_.get(), reinterpret_cast<char*>(piece.samples.data()), kPieceBytes, &link);
      if (n == OV_HOLE) continue;  // a gap in the data: go on after it
      if (n <= 0) break;
      // A chained file may change its format from one link to the next.
      const vorbis_info* vi = ov_info(file_.get(), link);
      if (!vi) break;
      piece.format = {static_cast<uint32_t>(vi->rate), static_cast<uint16_t>(vi->channels), 16};
      piece.samples.resize(static_cast<size_t>(n) / 2);
      return true;
    }
    // At the end, on an error or after too many holes, the piece is emptied and false ends the
    // stream.
    piece.samples.clear();
    return false;
  }

  // Converts ms to a sample index: 1500 ms at 44100 Hz is 66150.
  void SeekCodec(IMediaInput&, int64_t ms) override {
    // Past the end (or a failed move) nothing plays: never the audio from before the seek.
    seekFailed_ =
        ov_pcm_seek(file_.get(), static_cast<ogg_int64_t>(ms * int64_t{values_.format.sampleRate} / 1000)) != 0;
  }

  // The library's state is released when the decoding thread ends.
  void OnThreadEnd() override { file_.Close(); }

 private:
  VorbisFile file_;
  VorbisValues values_;
  bool seekFailed_ = false;
};

}  // namespace

Ref<IMediaDecode> NewVorbisDecoder() { return Ref<IMediaDecode>(new CMDVorbis); }

}  // namespace cz::engine
