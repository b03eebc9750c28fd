// The WMA module: FFmpeg's ASF reader, WMA decoder and resampler to 16 bits behind the plain table
// of wma_module_api.h. Built as its own shared object; nothing here may use engine code.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/decoders/wma/wma_module_api.h"

namespace {

constexpr size_t kIoBufferBytes = 32768;
constexpr int64_t kSeekLeadMs = 200;

int ReadPacket(void* opaque, uint8_t* buf, int size) {
  const auto* in = static_cast<const CzWmaInput*>(opaque);
  const size_t n = in->read(in->opaque, buf, size_t(size));
  return n ? int(n) : AVERROR_EOF;
}

int64_t SeekInput(void* opaque, int64_t offset, int whence) {
  const auto* in = static_cast<const CzWmaInput*>(opaque);
  if (whence & AVSEEK_SIZE) return in->size(in->opaque);
  const int origin = (whence & 3) == SEEK_CUR ? 1 : (whence & 3) == SEEK_END ? 2 : 0;
  return in->seek(in->opaque, offset, origin);
}

}  // namespace

// One ASF file with its audio stream and, for playback, the codec and the resampler.
struct CzWmaStream {
  CzWmaInput input{};
  AVIOContext* io = nullptr;
  AVFormatContext* fmt = nullptr;
  int stream = -1;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int channels = 0, sampleRate = 0;
  bool draining = false, finished = false;
  int64_t skipUntil = AV_NOPTS_VALUE;
  int64_t firstPts = AV_NOPTS_VALUE;
  std::vector<int16_t> pcm;
  std::vector<int16_t> handed;  // the piece the engine holds

  ~CzWmaStream() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&codec);
    if (fmt) avformat_close_input(&fmt);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  bool OpenFile() {
    input.seek(input.opaque, 0, 0);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, int(kIoBufferBytes), 0, &input, &ReadPacket, nullptr, &SeekInput);
    if (!io) {
      av_free(buffer);
      return false;
    }
    fmt = avformat_alloc_context();
    if (!fmt) return false;
    fmt->pb = io;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&fmt, nullptr, av_find_input_format("asf"), nullptr) < 0) {
      fmt = nullptr;  // freed by the failed open
      return false;
    }
    if (avformat_find_stream_info(fmt, nullptr) < 0) return false;
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return stream >= 0;
  }

  AVStream* Stream() const { return fmt->streams[stream]; }

  CzWmaError OpenCodec() {
    const AVCodecParameters* par = Stream()->codecpar;
    const AVCodec* c = avcodec_find_decoder(par->codec_id);
    if (!c) return kCzWmaNoCodec;
    codec = avcodec_alloc_context3(c);
    if (!codec || avcodec_parameters_to_context(codec, par) < 0) return kCzWmaCodecFailed;
    codec->thread_count = 1;
    if (avcodec_open2(codec, c, nullptr) < 0) return kCzWmaCodecFailed;
    channels = codec->ch_layout.nb_channels;
    sampleRate = codec->sample_rate;
    if (channels < 1 || channels > 8 || sampleRate <= 0) return kCzWmaCodecFailed;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    AVChannelLayout* inLayout = codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ? &layout : &codec->ch_layout;
    const bool ok = swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, sampleRate, inLayout, codec->sample_fmt,
                                        sampleRate, 0, nullptr) >= 0 &&
                    swr_init(swr) >= 0;
    av_channel_layout_uninit(&layout);
    if (!ok) return kCzWmaCodecFailed;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) return kCzWmaCodecFailed;
    // The first frame's time stamp is the song's zero (ASF stamps include the preroll); its PCM waits.
    DecodeMore();
    return kCzWmaOk;
  }

  // Decodes until some PCM is ready; false at the end. The decoder is drained at the end of the
  // file so that its last frame plays.
  bool DecodeMore() {
    while (!finished) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) {
        Convert();
        av_frame_unref(frame);
        if (!pcm.empty()) return true;
        continue;
      }
      if (got != AVERROR(EAGAIN) || draining) {
        finished = true;
        break;
      }
      // The decoder wants a packet.
      if (av_read_frame(fmt, packet) < 0) {
        draining = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      // A damaged packet is dropped; the ones after it still play.
      if (packet->stream_index == stream && packet->size > 0) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
    return false;
  }

  void Convert() {
    int skip = 0;
    const int64_t pts = frame->best_effort_timestamp;
    if (firstPts == AV_NOPTS_VALUE) firstPts = pts;
    if (skipUntil != AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE) {
      const int64_t before = av_rescale_q(skipUntil - pts, Stream()->time_base, AVRational{1, sampleRate});
      if (before >= frame->nb_samples) return;
      skip = before > 0 ? int(before) : 0;
      skipUntil = AV_NOPTS_VALUE;
    }
    const int room = swr_get_out_samples(swr, frame->nb_samples);
    if (room <= 0) return;
    pcm.resize(size_t(room) * channels);
    auto* out = reinterpret_cast<uint8_t*>(pcm.data());
    const int n = swr_convert(swr, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (n <= skip) {
      pcm.clear();
      return;
    }
    pcm.resize(size_t(n) * channels);
    pcm.erase(pcm.begin(), pcm.begin() + ptrdiff_t(skip) * channels);
  }

  // Packets start where the demuxer can land; samples before the target are decoded and dropped.
  void Seek(int64_t ms) {
    pcm.clear();
    AVStream* st = Stream();
    const int64_t ts = av_rescale_q(ms, AVRational{1, 1000}, st->time_base);
    const int64_t zero = firstPts != AV_NOPTS_VALUE ? firstPts : st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    // Land a little early: the frames before the target rebuild the decoder's overlap and are dropped.
    const int64_t lead = av_rescale_q(kSeekLeadMs, AVRational{1, 1000}, st->time_base);
    av_seek_frame(fmt, stream, std::max<int64_t>(zero, ts + zero - lead), AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec);
    swr_init(swr);
    draining = finished = false;
    skipUntil = ts + zero;
  }
};

namespace {

CzWmaStream* Open(const CzWmaInput* input, int decode, CzWmaError* error) {
  // The library's own messages would go to stderr; failures come back as results instead.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  auto* s = new CzWmaStream;
  s->input = *input;
  CzWmaError e = s->OpenFile() ? kCzWmaOk : kCzWmaOpenFailed;
  if (e == kCzWmaOk && decode) e = s->OpenCodec();
  if (error) *error = e;
  if (e != kCzWmaOk) {
    delete s;
    return nullptr;
  }
  return s;
}

void Close(CzWmaStream* s) { delete s; }

void Format(CzWmaStream* s, CzWmaFormat* out) {
  const AVCodecParameters* par = s->Stream()->codecpar;
  out->sampleRate = s->codec ? s->sampleRate : par->sample_rate;
  out->channels = s->codec ? s->channels : par->ch_layout.nb_channels;
  out->bitRate = par->bit_rate;
  out->lengthMs = s->fmt->duration > 0 ? s->fmt->duration / 1000 : 0;
}

const char* Tag(CzWmaStream* s, const char* key) {
  const AVDictionaryEntry* e = av_dict_get(s->fmt->metadata, key, nullptr, 0);
  return e ? e->value : nullptr;
}

int Decode(CzWmaStream* s, const int16_t** pcm, size_t* samples) {
  if (!s->codec) return 0;
  if (s->pcm.empty() && !s->DecodeMore()) return 0;
  s->handed.swap(s->pcm);
  s->pcm.clear();
  *pcm = s->handed.data();
  *samples = s->handed.size();
  return 1;
}

void SeekTo(CzWmaStream* s, int64_t ms) {
  if (s->codec) s->Seek(ms);
}

const CzWmaModule kModule = {kCzWmaModuleVersion, Open, Close, Format, Tag, Decode, SeekTo};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CzWmaModule* cadenzo_wma_module() { return &kModule; }
