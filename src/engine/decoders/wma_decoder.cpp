/*
 * Plays and tags WMA files through FFmpeg. AsfSource wraps the engine's IMediaInput in a custom
 * AVIOContext and opens it with the ASF demuxer. CMDWMA builds a decoder and a resampler to 16-bit
 * interleaved PCM on top of that source. OpenStream must run before DecodePiece or SeekCodec, and
 * it decodes one frame at once so that frame's stamp becomes the song's zero. DecodeMore pulls
 * packets and frames until Convert leaves PCM in pcm_ for DecodePiece to hand out, and SeekCodec
 * sets skipUntil_ so Convert drops the samples before the target.
 */
#include "engine/decoders/compressed_decoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/decoders/compressed_decoder.h"
#include "engine/engine_result.h"
#include "engine/media/media_item.h"
#include "platform/text.h"

namespace cz::engine {
namespace {

// OpenStream returns this when FFmpeg has no decoder for the stream's codec id.
constexpr Result kNoCodec = kOutputNotSupported;  // 2006: the program can't play this stream
// Size of the buffer the AVIOContext reads through; the context holds it once allocated, and Close
// frees it.
constexpr size_t kIoBufferBytes = 32768;
// TagOf cuts longer tag texts to this many UTF-16 code units.
constexpr size_t kMaxTagChars = 511;
// How far before the target, in ms, SeekCodec sends the demuxer.
constexpr int64_t kSeekLeadMs = 200;

// The ASF file read through the engine's media input, with its audio stream.
class AsfSource {
 public:
  ~AsfSource() { Close(); }

  // Rewinds the input, wraps it in a read-only AVIOContext whose callbacks are ReadPacket and
  // Seek, and opens it with the ASF demuxer forced rather than probed. Returns true once an audio
  // stream is found. A second call closes the previous file first; after false, what was allocated
  // stays until Close or the destructor.
  bool Open(IMediaInput& input) {
    // The library's own messages would go to stderr; failures come back as results instead.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    Close();
    input_ = &input;
    // ReadInfo or earlier playback may have moved the input, and the demuxer reads from the file's
    // start.
    input.SeekTo(0, IMediaInput::kFromStart);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer) return false;
    // Write flag 0 means FFmpeg only reads; passing this as opaque lets the static callbacks reach
    // input_.
    io_ = avio_alloc_context(buffer, int(kIoBufferBytes), 0, this, &ReadPacket, nullptr, &Seek);
    if (!io_) {
      av_free(buffer);
      return false;
    }
    fmt_ = avformat_alloc_context();
    if (!fmt_) return false;
    fmt_->pb = io_;
    // With AVFMT_FLAG_CUSTOM_IO set, avformat_close_input leaves pb alone, so Close frees it.
    fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
    const AVInputFormat* asf = av_find_input_format("asf");
    if (avformat_open_input(&fmt_, nullptr, asf, nullptr) < 0) {
      fmt_ = nullptr;  // freed by the failed open
      return false;
    }
    // Fills the codec parameters (sample rate, channels, bit rate) that ReadInfo and OpenStream
    // read.
    if (avformat_find_stream_info(fmt_, nullptr) < 0) return false;
    // Index of the best audio stream, or a negative error code when the file has none.
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return stream_ >= 0;
  }

  // The format context is closed first because it reads through io_. The buffer is freed through
  // io_->buffer because FFmpeg may have swapped the one it was given. Both pointers end up null,
  // so a second Close does nothing.
  void Close() {
    if (fmt_) avformat_close_input(&fmt_);
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }

  AVFormatContext* Format() const { return fmt_; }
  // Valid only after Open returned true.
  AVStream* Stream() const { return fmt_->streams[stream_]; }
  int StreamIndex() const { return stream_; }
  // duration is in AV_TIME_BASE units (microseconds); an unknown or zero duration gives 0 ms.
  int64_t LengthMs() const { return fmt_->duration > 0 ? fmt_->duration / 1000 : 0; }

 private:
  // Read callback: 0 bytes becomes AVERROR_EOF, the code FFmpeg takes as end of file.
  static int ReadPacket(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<AsfSource*>(opaque);
    const size_t n = self->input_->Read(buf, size_t(size));
    return n ? int(n) : AVERROR_EOF;
  }
  // Seek callback. AVSEEK_SIZE asks only for the size. The low two bits carry SEEK_SET, SEEK_CUR
  // or SEEK_END, and flags above them such as AVSEEK_FORCE are ignored. The answer is the new
  // position from Tell.
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<AsfSource*>(opaque);
    IMediaInput& in = *self->input_;
    if (whence & AVSEEK_SIZE) {
      int64_t size = 0;
      return in.GetFileSize(size) == kOk ? size : -1;
    }
    const int origin = (whence & 3) == SEEK_CUR ? IMediaInput::kFromCurrent
                       : (whence & 3) == SEEK_END ? IMediaInput::kFromEnd
                                                  : IMediaInput::kFromStart;
    if (in.SeekTo(offset, origin) != kOk) return -1;
    return in.Tell();
  }

  IMediaInput* input_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVFormatContext* fmt_ = nullptr;
  int stream_ = -1;
};

// Looks the key up in the file-level metadata, without regard to case since AV_DICT_MATCH_CASE is
// not set. A missing tag gives an empty string; a found one comes back as UTF-16, cut to
// kMaxTagChars.
std::u16string TagOf(AVFormatContext* fmt, const char* key) {
  const AVDictionaryEntry* e = av_dict_get(fmt->metadata, key, nullptr, 0);
  if (!e || !e->value) return {};
  std::u16string text = Utf8ToUtf16(e->value);
  if (text.size() > kMaxTagChars) text.resize(kMaxTagChars);
  return text;
}

// The track number: FFmpeg hands every tag over as text, so a number written as text counts too.
// "WM/Track" counts from 0, "WM/TrackNumber" (FFmpeg's "track") from 1.
int64_t TrackOf(AVFormatContext* fmt) {
  // A tag counts only when its first character is a digit, so an empty or wordy tag falls through
  // to the next key.
  const auto number = [&](const char* key, int64_t& out) {
    const std::u16string text = TagOf(fmt, key);
    if (text.empty() || text[0] < u'0' || text[0] > u'9') return false;
    out = ParseLeadingInt(text);
    return true;
  };
  int64_t n = 0;
  if (number("track", n)) return n;
  if (number("WM/TrackNumber", n)) return n;
  // WM/Track is zero-based: a stored 4 becomes track 5. With no usable key the result is 0.
  if (number("WM/Track", n)) return n + 1;
  return 0;
}

// The decoder the engine uses for .wma. ReadInfo works with a short-lived AsfSource, while
// playback keeps source_ and the codec state from OpenStream until OnThreadEnd.
class CMDWMA final : public CCompressedDecoder {
 public:
  std::u16string GetName() override { return u"WMA File decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".wma", u"wma files"}}; }

  // Tags are stored writable and the technical values read-only. A missing or empty tag sets
  // nothing, but kTrack is always written, as 0 when no track tag holds a number. If GetFileSize
  // fails, the size stays 0.
  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    if (!input || !media) return kFailed;
    int64_t fileSize = 0;
    input->GetFileSize(fileSize);
    AsfSource source;
    if (!source.Open(*input)) return kOpenFileFailed;
    AVFormatContext* fmt = source.Format();
    const std::pair<const char16_t*, const char*> texts[] = {{info::kArtist, "artist"}, {info::kAlbum, "album"},
                                                             {info::kTitle, "title"},   {info::kGenre, "genre"},
                                                             {info::kComment, "comment"}};
    for (const auto& [key, name] : texts)
      if (std::u16string v = TagOf(fmt, name); !v.empty()) media->SetInfo(key, v, true);
    media->SetInfoInt(info::kTrack, TrackOf(fmt), true);
    const AVCodecParameters* par = source.Stream()->codecpar;
    media->SetInfoInt(info::kFileSize, fileSize, false);
    media->SetInfoInt(info::kLength, source.LengthMs(), false);
    media->SetInfoInt(info::kSampleRate, par->sample_rate, false);
    media->SetInfoInt(info::kChannels, par->ch_layout.nb_channels, false);
    media->SetInfoInt(info::kBitRate, par->bit_rate, false);
    return kOk;
  }

 protected:
  // Release_ first drops the previous song. The codec is then opened from the stream's parameters.
  // The resampler converts the codec's sample format to interleaved signed 16-bit at the same rate
  // and channel count.
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    Release_();
    if (!source_.Open(input)) return kStartOpenFailed;
    const AVCodecParameters* par = source_.Stream()->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return kNoCodec;
    codec_ = avcodec_alloc_context3(codec);
    if (!codec_ || avcodec_parameters_to_context(codec_, par) < 0) return kCodecOpenFailed;
    // One decoding thread: FFmpeg starts no worker threads for this codec.
    codec_->thread_count = 1;
    if (avcodec_open2(codec_, codec, nullptr) < 0) return kCodecOpenFailed;
    const int channels = codec_->ch_layout.nb_channels;
    // A stream outside 1 to 8 channels, or without a sample rate, is refused before the resampler
    // is built.
    if (channels < 1 || channels > 8 || codec_->sample_rate <= 0) return kCodecOpenFailed;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    // A stream with no channel order gets the default layout for its count, the same one used for
    // the output, so the resampler does not remix.
    AVChannelLayout* inLayout = codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ? &layout : &codec_->ch_layout;
    if (swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_S16, codec_->sample_rate, inLayout,
                            codec_->sample_fmt, codec_->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr_) < 0)
      return kCodecOpenFailed;
    av_channel_layout_uninit(&layout);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) return kCodecOpenFailed;
    // The format stamped on every piece: sample rate, channel count and 16 bits.
    format = {uint32_t(codec_->sample_rate), uint16_t(channels), 16};
    format_ = format;
    lengthMs = source_.LengthMs();
    draining_ = finished_ = false;
    skipUntil_ = AV_NOPTS_VALUE;
    firstPts_ = AV_NOPTS_VALUE;
    pcm_.clear();
    // The first frame's time stamp is the song's zero (ASF stamps include the preroll); its PCM waits.
    DecodeMore();
    return kOk;
  }

  // The swap hands pcm_'s samples to the piece without copying. pcm_ then holds the piece's old
  // buffer, emptied, for the next Convert.
  bool DecodePiece(IMediaInput&, PcmPiece& piece) override {
    if (pcm_.empty() && !DecodeMore()) return false;
    piece.format = format_;
    piece.samples.swap(pcm_);
    pcm_.clear();
    return true;
  }

  // Packets start where the demuxer can land; samples before the target are decoded and dropped.
  void SeekCodec(IMediaInput&, int64_t ms) override {
    pcm_.clear();
    AVStream* st = source_.Stream();
    // The target in the stream's time base, still counted from the song's zero.
    const int64_t ts = av_rescale_q(ms, AVRational{1, 1000}, st->time_base);
    // The song's zero: the first decoded frame's stamp, else the stream's start time, else 0.
    const int64_t zero = firstPts_ != AV_NOPTS_VALUE ? firstPts_ : st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    // Land a little early: the frames before the target rebuild the decoder's overlap and are dropped.
    const int64_t lead = av_rescale_q(kSeekLeadMs, AVRational{1, 1000}, st->time_base);
    // Example with a time base of 1/1000, zero 3100 and ms 10000: the demuxer lands at the last
    // key point at or before 12900, and skipUntil_ becomes 13100. For ms 100 the target 3000 is
    // raised to zero.
    av_seek_frame(source_.Format(), source_.StreamIndex(), std::max<int64_t>(zero, ts + zero - lead), AVSEEK_FLAG_BACKWARD);
    // Both the decoder and the resampler drop what they still held from before the jump.
    avcodec_flush_buffers(codec_);
    swr_init(swr_);
    draining_ = finished_ = false;
    skipUntil_ = ts + zero;
  }

  void OnThreadEnd() override { Release_(); }

 private:
  // Decodes until some PCM is ready; false at the end. The decoder is drained at the end of the
  // file so that its last frame plays.
  bool DecodeMore() {
    // Each pass first asks for a frame, and reads a packet only when the decoder answers EAGAIN.
    while (!finished_) {
      const int got = avcodec_receive_frame(codec_, frame_);
      if (got == 0) {
        Convert();
        av_frame_unref(frame_);
        // A frame that Convert dropped whole, because it lies before a seek target, leaves pcm_
        // empty, and the loop goes on.
        if (!pcm_.empty()) return true;
        continue;
      }
      if (got == AVERROR_EOF) {
        finished_ = true;
        break;
      }
      // Any other decoder error ends the stream as if it were over.
      if (got != AVERROR(EAGAIN)) {
        finished_ = true;
        break;
      }
      // EAGAIN after the flush packet means no more frames will come.
      if (draining_) {
        finished_ = true;
        break;
      }
      // The decoder wants a packet.
      const int read = av_read_frame(source_.Format(), packet_);
      // End of file or a read error: the null packet puts the decoder in drain mode, and the next
      // passes collect its remaining frames until AVERROR_EOF.
      if (read < 0) {
        draining_ = true;
        avcodec_send_packet(codec_, nullptr);
        continue;
      }
      // Packets of other streams and empty packets are not sent to the decoder.
      if (packet_->stream_index == source_.StreamIndex() && packet_->size > 0) {
        // A damaged packet is dropped; the ones after it still play.
        avcodec_send_packet(codec_, packet_);
      }
      // Every packet is unreferenced before the next av_read_frame fills it again.
      av_packet_unref(packet_);
    }
    return false;
  }

  // Resamples frame_ into pcm_ and drops the head that lies before skipUntil_. Example with a time
  // base of 1/1000 at 44100 Hz: skipUntil_ 50 past the frame's stamp gives before = 2205. A
  // 2048-sample frame is then dropped without reaching the resampler. A 4096-sample frame loses
  // its first 2205 samples, and the pending skip ends.
  void Convert() {
    const int channels = format_.channels;
    int skip = 0;
    const int64_t pts = frame_->best_effort_timestamp;
    // Set by the first frame after OpenStream; SeekCodec does not reset it.
    if (firstPts_ == AV_NOPTS_VALUE) firstPts_ = pts;
    // A frame without a stamp cannot be measured, so the skip stays pending for the next one.
    if (skipUntil_ != AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE) {
      const AVStream* st = source_.Stream();
      const int64_t before = av_rescale_q(skipUntil_ - pts, st->time_base, AVRational{1, format_.sampleRate == 0 ? 1 : int(format_.sampleRate)});
      if (before >= frame_->nb_samples) return;
      skip = before > 0 ? int(before) : 0;
      skipUntil_ = AV_NOPTS_VALUE;
    }
    // An upper bound on the output frames, counting what the resampler still holds.
    const int room = swr_get_out_samples(swr_, frame_->nb_samples);
    if (room <= 0) return;
    // pcm_ holds interleaved samples: room frames times channels.
    pcm_.resize(size_t(room) * channels);
    auto* out = reinterpret_cast<uint8_t*>(pcm_.data());
    const int n = swr_convert(swr_, &out, room, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
    // n counts frames per channel; if no more than the skip came out, nothing is kept.
    if (n <= skip) {
      pcm_.clear();
      return;
    }
    pcm_.resize(size_t(n) * channels);
    pcm_.erase(pcm_.begin(), pcm_.begin() + ptrdiff_t(skip) * channels);
  }

  // Frees in reverse order of building. Each free call also nulls its pointer, so a second call,
  // or one before OpenStream, finds nothing to free.
  void Release_() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&swr_);
    avcodec_free_context(&codec_);
    source_.Close();
  }

  AsfSource source_;
  AVCodecContext* codec_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  // The format OpenStream reported, stamped on every piece.
  PcmFormat format_;
  // draining_: the flush packet was sent. finished_: no more frames will come.
  bool draining_ = false, finished_ = false;
  // Stamp in the stream's time base from which PCM is kept after a seek, or AV_NOPTS_VALUE when no
  // skip is pending.
  int64_t skipUntil_ = AV_NOPTS_VALUE;
  // The first decoded frame's stamp, taken as the song's zero.
  int64_t firstPts_ = AV_NOPTS_VALUE;
  // Decoded PCM, interleaved 16-bit, waiting for DecodePiece.
  std::vector<int16_t> pcm_;
};

}  // namespace

// Each call makes a new CMDWMA.
Ref<IMediaDecode> NewWmaDecoder() { return Ref<IMediaDecode>(new CMDWMA); }

}  // namespace cz::engine
