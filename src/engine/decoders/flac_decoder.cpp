// CMDFlac: FLAC through libFLAC's stream decoder, which reads the engine's input through
// callbacks. Every sample width is converted to 16 bits for the output.
#include <FLAC/stream_decoder.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/decoders/compressed_decoder.h"
#include "engine/decoders/compressed_decoders.h"
#include "engine/decoders/vorbis_comment.h"
#include "engine/media/media_item.h"
#include "base/text.h"

namespace cz::engine {
namespace {

constexpr CommentField kFlacFields[] = {
    {"TITLE", info::kTitle}, {"ARTIST", info::kArtist},     {"ALBUM", info::kAlbum}, {"COMMENT", info::kComment},
    {"DATE", info::kYear},   {"TRACKNUMBER", info::kTrack}, {"GENRE", info::kGenre},
};

struct FlacStreamValues {
  PcmFormat format;            // as played: 16 bits
  uint32_t bitsPerSample = 0;  // as stored
  uint64_t totalSamples = 0;   // 0 when the stream does not say
  int64_t length = 0;          // ms, 0 when unknown
};

FlacStreamValues ValuesOf(const FLAC__StreamMetadata_StreamInfo& si) {
  FlacStreamValues v;
  v.format = {si.sample_rate, static_cast<uint16_t>(si.channels), 16};
  v.bitsPerSample = si.bits_per_sample;
  v.totalSamples = si.total_samples;
  if (si.sample_rate > 0 && si.total_samples > 0)
    v.length = static_cast<int64_t>(double(si.total_samples) / si.sample_rate * 1000 + 0.5);
  return v;
}

// What a decoder over the input tells its owner.
class FlacHandler {
 public:
  virtual void OnStreamInfo(const FLAC__StreamMetadata_StreamInfo&) {}
  virtual void OnComments(const FLAC__StreamMetadata_VorbisComment&) {}
  virtual void OnFrame(const FLAC__Frame&, const FLAC__int32* const[]) {}

 protected:
  ~FlacHandler() = default;
};

// One libFLAC stream decoder reading an input.
class FlacStream {
 public:
  FlacStream(IMediaInput& input, FlacHandler& handler) : input_(input), handler_(handler) {}
  ~FlacStream() {
    if (decoder_) {
      FLAC__stream_decoder_finish(decoder_);
      FLAC__stream_decoder_delete(decoder_);
    }
  }
  FlacStream(const FlacStream&) = delete;
  FlacStream& operator=(const FlacStream&) = delete;

  // Up to the end of the metadata.
  Result Open(bool wantComments) {
    decoder_ = FLAC__stream_decoder_new();
    if (!decoder_) return kCodecCreateFailed;
    if (wantComments) FLAC__stream_decoder_set_metadata_respond(decoder_, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (input_.SeekTo(0, IMediaInput::kFromStart) != kOk) return kStreamOpenFailed;
    if (FLAC__stream_decoder_init_stream(decoder_, Read, Seek, Tell, Length, Eof, Write, Metadata, Error, this) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK)
      return kStreamOpenFailed;
    return ReadMetadata();
  }

  // A stream of fixed-size frames numbers them, and libFLAC turns the numbers into sample positions
  // with STREAMINFO's block size; where that size is wrong it fills the supposed gaps between the
  // frames with silence. The first frame tells the true size: when it differs, the decoder starts
  // again over STREAMINFO bytes mended to it. True when it did (the first frame must be dropped).
  bool MendBlockSizes() {
    if (streamInfoEnd_ < kStreamInfoBytes || minBlockSize_ != maxBlockSize_) return false;
    lastBlockSize_ = 0;
    if (!FLAC__stream_decoder_process_single(decoder_) || lastBlockSize_ == 0 || lastBlockSize_ == maxBlockSize_ ||
        (totalSamples_ > 0 && totalSamples_ <= lastBlockSize_))
      return false;
    mendAt_ = static_cast<int64_t>(streamInfoEnd_) - kStreamInfoBytes;
    mendTo_ = lastBlockSize_;
    if (!FLAC__stream_decoder_reset(decoder_)) return true;  // the next step reports the broken decoder
    ReadMetadata();
    return true;
  }
  FLAC__StreamDecoder* get() const { return decoder_; }

 private:
  static FlacStream& Self(void* p) { return *static_cast<FlacStream*>(p); }
  static constexpr int kStreamInfoBytes = 34;

  // libFLAC reports a damaged metadata block (BAD_METADATA) and goes on to look for the first
  // frame: the block is skipped, the stream still plays.
  Result ReadMetadata() {
    if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_) &&
        FLAC__stream_decoder_get_state(decoder_) > FLAC__STREAM_DECODER_READ_FRAME)
      return kStreamOpenFailed;
    return sawStreamInfo_ ? kOk : kStreamOpenFailed;
  }

  static FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* p) {
    FlacStream& self = Self(p);
    IMediaInput& in = self.input_;
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    const int64_t at = self.mendAt_ >= 0 ? in.Tell() : -1;
    *bytes = in.Read(buffer, *bytes);
    if (at >= 0) self.MendStreamInfo(at, buffer, *bytes);
    if (*bytes > 0) return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    return in.HasError() ? FLAC__STREAM_DECODER_READ_STATUS_ABORT : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  }
  // The minimum and maximum block sizes open STREAMINFO, 16 bits each, big-endian.
  void MendStreamInfo(int64_t at, FLAC__byte* buffer, size_t n) const {
    for (int64_t i = 0; i < 4; ++i) {
      const int64_t k = mendAt_ + i - at;
      if (k >= 0 && k < static_cast<int64_t>(n))
        buffer[k] = static_cast<FLAC__byte>(i % 2 == 0 ? mendTo_ >> 8 : mendTo_);
    }
  }
  static FLAC__StreamDecoderSeekStatus Seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* p) {
    return Self(p).input_.SeekTo(static_cast<int64_t>(offset), IMediaInput::kFromStart) == kOk
               ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
               : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
  static FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* p) {
    const int64_t at = Self(p).input_.Tell();
    if (at < 0) return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  }
  static FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length, void* p) {
    int64_t size = 0;
    if (Self(p).input_.GetFileSize(size) != kOk) return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
    *length = static_cast<FLAC__uint64>(size);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  }
  static FLAC__bool Eof(const FLAC__StreamDecoder*, void* p) { return Self(p).input_.AtEnd(); }
  static FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                              const FLAC__int32* const buffer[], void* p) {
    Self(p).lastBlockSize_ = frame->header.blocksize;
    Self(p).handler_.OnFrame(*frame, buffer);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }
  static void Metadata(const FLAC__StreamDecoder* d, const FLAC__StreamMetadata* m, void* p) {
    FlacStream& self = Self(p);
    if (m->type == FLAC__METADATA_TYPE_STREAMINFO) {
      self.sawStreamInfo_ = true;
      const FLAC__StreamMetadata_StreamInfo& si = m->data.stream_info;
      self.minBlockSize_ = si.min_blocksize;
      self.maxBlockSize_ = si.max_blocksize;
      self.totalSamples_ = si.total_samples;
      if (!FLAC__stream_decoder_get_decode_position(d, &self.streamInfoEnd_)) self.streamInfoEnd_ = 0;
      self.handler_.OnStreamInfo(m->data.stream_info);
    } else if (m->type == FLAC__METADATA_TYPE_VORBIS_COMMENT && !self.sawComments_) {
      self.sawComments_ = true;
      self.handler_.OnComments(m->data.vorbis_comment);
    }
  }
  // A damaged frame is skipped by libFLAC itself; the stream goes on.
  static void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

  IMediaInput& input_;
  FlacHandler& handler_;
  FLAC__StreamDecoder* decoder_ = nullptr;
  bool sawStreamInfo_ = false;
  bool sawComments_ = false;
  FLAC__uint64 streamInfoEnd_ = 0;  // the file offset just after the STREAMINFO block
  uint32_t minBlockSize_ = 0, maxBlockSize_ = 0;
  FLAC__uint64 totalSamples_ = 0;
  uint32_t lastBlockSize_ = 0;  // of the last frame decoded
  int64_t mendAt_ = -1;         // the block sizes' file offset once they are mended
  uint32_t mendTo_ = 0;
};

// The header and the first comment block, for ReadInfo.
class FlacInfoReader final : public FlacHandler {
 public:
  void OnStreamInfo(const FLAC__StreamMetadata_StreamInfo& si) override { values = ValuesOf(si); }
  void OnComments(const FLAC__StreamMetadata_VorbisComment& vc) override {
    for (FLAC__uint32 i = 0; i < vc.num_comments; ++i) {
      const FLAC__StreamMetadata_VorbisComment_Entry& e = vc.comments[i];
      if (e.entry) comments.emplace_back(reinterpret_cast<const char*>(e.entry), e.length);
    }
  }
  FlacStreamValues values;
  std::vector<std::string> comments;
};

class CMDFlac final : public CCompressedDecoder, private FlacHandler {
 public:
  std::u16string GetName() override { return u"FLAC File decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".flac", u"flac files"}}; }

  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    if (!input || !media) return kFailed;
    int64_t size = 0;
    input->GetFileSize(size);
    FlacInfoReader reader;
    {
      FlacStream stream(*input, reader);
      if (const Result r = stream.Open(true); r != kOk) return r;
    }
    const FlacStreamValues& v = reader.values;
    media->SetInfoInt(info::kFileSize, size, false);
    media->SetInfoInt(info::kLength, v.length, false);
    media->SetInfoInt(info::kSampleRate, v.format.sampleRate, false);
    media->SetInfoInt(info::kChannels, v.format.channels, false);
    media->SetInfoInt(info::kBitsPerSample, v.bitsPerSample, false);
    // A stream that does not tell its length has no bit rate to reckon either.
    media->SetInfoInt(info::kBitRate, v.length > 0 ? static_cast<int64_t>(double(size) * 8000 / double(v.length)) : 0,
                      false);
    for (const CommentField& field : kFlacFields) {
      std::u16string value;
      for (const std::string& c : reader.comments) {
        const VorbisComment vc = SplitVorbisComment(c);
        if (EqualsNoCaseAscii(vc.name, field.name)) {
          value = Utf8ToUtf16(vc.value);
          break;
        }
      }
      media->SetInfo(field.key, value, false);
    }
    return kOk;
  }

 protected:
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    stream_ = std::make_unique<FlacStream>(input, static_cast<FlacHandler&>(*this));
    if (const Result r = stream_->Open(false); r != kOk) {
      stream_.reset();
      return r;
    }
    if (values_.format.sampleRate == 0 || values_.format.channels == 0 || values_.bitsPerSample < 4 ||
        values_.bitsPerSample > 32) {
      stream_.reset();
      return kStreamOpenFailed;
    }
    if (stream_->MendBlockSizes()) decoded_.samples.clear();
    format = values_.format;
    lengthMs = values_.length;
    return kOk;
  }

  bool DecodePiece(IMediaInput&, PcmPiece& piece) override {
    for (;;) {
      if (!decoded_.samples.empty()) {
        std::swap(piece.samples, decoded_.samples);
        piece.format = decoded_.format;
        decoded_.samples.clear();
        return true;
      }
      if (ended_ || !stream_) return false;
      FLAC__StreamDecoder* d = stream_->get();
      if (FLAC__stream_decoder_get_state(d) == FLAC__STREAM_DECODER_END_OF_STREAM ||
          !FLAC__stream_decoder_process_single(d)) {
        ended_ = true;
        continue;
      }
      // Aborted or failed states end the song like its end.
      if (FLAC__stream_decoder_get_state(d) >= FLAC__STREAM_DECODER_OGG_ERROR) ended_ = true;
    }
  }

  // The sample of ms from the rate: the total length may be unknown.
  void SeekCodec(IMediaInput&, int64_t ms) override {
    decoded_.samples.clear();
    ended_ = false;
    if (!stream_) return;
    FLAC__StreamDecoder* d = stream_->get();
    const uint64_t sample = static_cast<uint64_t>(ms) * values_.format.sampleRate / 1000;
    if (values_.totalSamples > 0 && sample >= values_.totalSamples) {
      ended_ = true;
      return;
    }
    if (!FLAC__stream_decoder_seek_absolute(d, sample)) {
      // Past the end of a stream of unknown length, or a damaged one: nothing more plays from here.
      decoded_.samples.clear();
      FLAC__stream_decoder_flush(d);
      ended_ = true;
    }
  }

  void OnThreadEnd() override { stream_.reset(); }

 private:
  void OnStreamInfo(const FLAC__StreamMetadata_StreamInfo& si) override { values_ = ValuesOf(si); }

  void OnFrame(const FLAC__Frame& frame, const FLAC__int32* const buffer[]) override {
    const uint32_t channels = frame.header.channels;
    const uint32_t n = frame.header.blocksize;
    const uint32_t bits = frame.header.bits_per_sample ? frame.header.bits_per_sample : values_.bitsPerSample;
    if (channels == 0 || n == 0 || bits < 4 || bits > 32) return;
    decoded_.format = {frame.header.sample_rate ? frame.header.sample_rate : values_.format.sampleRate,
                       static_cast<uint16_t>(channels), 16};
    const size_t base = decoded_.samples.size();
    decoded_.samples.resize(base + size_t{n} * channels);
    int16_t* out = decoded_.samples.data() + base;
    if (bits == 16) {
      for (uint32_t i = 0; i < n; ++i)
        for (uint32_t c = 0; c < channels; ++c) *out++ = static_cast<int16_t>(buffer[c][i]);
    } else if (bits > 16) {
      const int shift = static_cast<int>(bits) - 16;
      for (uint32_t i = 0; i < n; ++i)
        for (uint32_t c = 0; c < channels; ++c) *out++ = static_cast<int16_t>(buffer[c][i] >> shift);
    } else {
      const int shift = 16 - static_cast<int>(bits);
      for (uint32_t i = 0; i < n; ++i)
        for (uint32_t c = 0; c < channels; ++c)
          *out++ = static_cast<int16_t>(static_cast<uint32_t>(buffer[c][i]) << shift);
    }
  }

  std::unique_ptr<FlacStream> stream_;
  FlacStreamValues values_;
  PcmPiece decoded_;  // a frame decoded by process_single or by a seek, not handed on yet
  bool ended_ = false;
};

}  // namespace

Ref<IMediaDecode> NewFlacDecoder() { return Ref<IMediaDecode>(new CMDFlac); }

}  // namespace cz::engine
