#include "engine/decoders/compressed_decoders.h"

#include <neaacdec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/decoders/mp4/adts_scanner.h"
#include "engine/decoders/mp4/mp4_box_reader.h"
#include "engine/decoders/compressed_decoder.h"
#include "engine/engine_result.h"
#include "engine/media/media_item.h"
#include "base/text.h"

namespace cz::engine {
namespace {

// Large enough for one AAC frame of six channels at the format's limit of 768 bytes per channel,
// plus its ADTS header.
constexpr size_t kRawBufferBytes = 8192;
constexpr int kProbeFrames = 64;

bool IsMp4(IMediaInput& input) {
  uint8_t head[8] = {};
  input.SeekTo(0, IMediaInput::kFromStart);
  return input.Read(head, 8) == 8 && std::memcmp(head + 4, "ftyp", 4) == 0;
}

// One FAAD2 decoder, set up for 16-bit output with 5.1 kept as six channels.
class FaadHandle {
 public:
  FaadHandle() : h_(NeAACDecOpen()) {
    if (!h_) return;
    NeAACDecConfigurationPtr c = NeAACDecGetCurrentConfiguration(h_);
    c->outputFormat = FAAD_FMT_16BIT;
    c->downMatrix = 0;
    c->defObjectType = LC;
    NeAACDecSetConfiguration(h_, c);
  }
  ~FaadHandle() {
    if (h_) NeAACDecClose(h_);
  }
  FaadHandle(const FaadHandle&) = delete;
  FaadHandle& operator=(const FaadHandle&) = delete;
  NeAACDecHandle get() const { return h_; }

 private:
  NeAACDecHandle h_;
};

// The track whose decoder configuration FAAD2 accepts as an AAC audio-specific configuration.
const Mp4Track* FindAacTrack(const Mp4File& file, mp4AudioSpecificConfig* asc) {
  for (const Mp4Track& t : file.Tracks()) {
    if (t.decoderConfig.empty()) continue;
    std::vector<uint8_t> config = t.decoderConfig;
    mp4AudioSpecificConfig parsed{};
    if (NeAACDecAudioSpecificConfig(config.data(), config.size(), &parsed) == 0) {
      if (asc) *asc = parsed;
      return &t;
    }
  }
  return nullptr;
}

class CMDMP4 final : public CCompressedDecoder {
 public:
  std::u16string GetName() override { return u"MPEG4 Audio decoder"; }
  // ".mp4" is listed so that the engine hands MP4 files to this decoder.
  std::vector<ExtensionEntry> GetExtensions() override {
    return {{u".m4a", u"MPEG-4 Files (*.m4a)"}, {u".aac", u"AAC Files (*.aac)"}, {u".mp4", u"MPEG-4 Files (*.mp4)"}};
  }

  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    if (!input || !media) return kFailed;
    int64_t fileSize = 0;
    input->GetFileSize(fileSize);
    int64_t length = 0;
    if (IsMp4(*input)) {
      Mp4File file;
      if (file.Open(*input) != kOk) return kFailed;
      mp4AudioSpecificConfig asc{};
      const Mp4Track* t = FindAacTrack(file, &asc);
      length = !t ? -1 : t->timescale ? int64_t(std::llround(double(t->duration) / t->timescale * 1000)) : 0;
      const Mp4Tags& tags = file.Tags();
      if (tags.track) media->SetInfo(info::kTrack, IntToText(tags.track), true);
      const std::pair<const char16_t*, const std::u16string*> texts[] = {
          {info::kArtist, &tags.artist}, {info::kTitle, &tags.title},     {info::kAlbum, &tags.album},
          {info::kDate, &tags.date},     {info::kComment, &tags.comment}, {info::kGenre, &tags.genre}};
      for (const auto& [key, value] : texts)
        if (!value->empty()) media->SetInfo(key, *value, true);
      if (t) {
        media->SetInfoInt(info::kSampleRate, asc.samplingFrequency, false);
        media->SetInfoInt(info::kChannels, asc.channelsConfiguration, false);
      }
    } else {
      const AacStreamScan scan = ScanAacStream(*input);
      if (scan.empty) return kStreamOpenFailed;
      length = scan.lengthMs;
      if (scan.sampleRate) media->SetInfoInt(info::kSampleRate, scan.sampleRate, false);
    }
    media->SetInfoInt(info::kFileSize, fileSize, false);
    media->SetInfoInt(info::kLength, length, false);
    return kOk;
  }

 protected:
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    pcm_.clear();
    const Result r = IsMp4(input) ? OpenMp4(input, lengthMs) : OpenRaw(input, lengthMs);
    if (r != kOk) return r;
    if (channels_ == 0 || sampleRate_ == 0) return kStreamOpenFailed;
    format = {sampleRate_, uint16_t(channels_), 16};
    return kOk;
  }

  bool DecodePiece(IMediaInput& input, PcmPiece& piece) override {
    pcm_.clear();
    while (pcm_.empty())
      if (ended_ || !(raw_ ? DecodeRaw(input, true) : DecodeMp4(input, true))) return false;
    piece.format = {sampleRate_, uint16_t(channels_), 16};
    piece.samples.swap(pcm_);
    return true;
  }

  // Lands on the frame whose output holds ms. The first frame after a reset is decoded only to
  // rebuild the decoder's overlap, so the audio written from the target frame on is exact.
  void SeekCodec(IMediaInput& input, int64_t ms) override {
    pcm_.clear();
    ended_ = false;
    dropLeading_ = 0;
    const uint64_t sample = uint64_t(std::llround(double(ms) * sampleRate_ / 1000.0));
    if (raw_) SeekRaw(input, sample);
    else SeekMp4(input, sample);
  }

  void OnThreadEnd() override {
    faad_.reset();
    file_.reset();
    rawBuffer_ = {};
    seekTable_ = {};
  }

 private:
  // ---- MP4 files ----
  Result OpenMp4(IMediaInput& input, int64_t& lengthMs) {
    raw_ = false;
    faad_ = std::make_unique<FaadHandle>();
    if (!faad_->get()) return kDecoderOpenFailed;
    file_ = std::make_unique<Mp4File>();
    if (file_->Open(input) != kOk) return kStreamOpenFailed;
    mp4AudioSpecificConfig asc{};
    track_ = FindAacTrack(*file_, &asc);
    if (!track_) return kStreamOpenFailed;
    std::vector<uint8_t> config = track_->decoderConfig;
    unsigned long rate = 0;
    unsigned char channels = 0;
    if (NeAACDecInit2(faad_->get(), config.data(), config.size(), &rate, &channels) < 0) return kStreamOpenFailed;
    sampleRate_ = uint32_t(rate);
    channels_ = channels;
    frameSize_ = asc.frameLengthFlag ? 960 : 1024;
    if (asc.sbr_present_flag == 1 || asc.forceUpSampling) frameSize_ *= 2;
    lengthMs = track_->timescale ? int64_t(double(track_->duration) * (1.0 / track_->timescale) * 1000) : 0;
    nextFrame_ = 0;
    unreliable_ = false;
    nothingWritten_ = true;
    ended_ = false;
    return kOk;
  }

  // Decodes frame nextFrame_; keep = false decodes only to prime the decoder. False at the end.
  bool DecodeMp4(IMediaInput& input, bool keep) {
    const uint32_t k = nextFrame_;
    uint32_t duration = 0;
    if (k >= track_->sampleCount || !file_->ReadSample(input, *track_, k, frame_, duration)) return false;
    ++nextFrame_;
    NeAACDecFrameInfo fi{};
    auto* out = static_cast<int16_t*>(NeAACDecDecode(faad_->get(), &fi, frame_.data(), frame_.size()));
    if (fi.error) {
      ended_ = true;
      return false;
    }
    if (nextFrame_ >= track_->sampleCount) ended_ = true;
    if (!keep || !out || fi.channels != channels_) return true;
    // Encoder delay and padding: the first frame is priming, and frame durations shorter than the
    // decoded frame say how much of it is real audio.
    const uint64_t m = fi.samples, c = fi.channels;
    uint64_t count = m, skip = 0;
    if (!unreliable_ && track_->timescale == sampleRate_) {
      if (k == 0) {
        count = 0;
      } else {
        count = std::min<uint64_t>(uint64_t(duration) * c, m);
        if (nothingWritten_) {
          skip = (count < c * frameSize_ && count < m) ? m - count : 0;
        } else if (k + 1 < track_->sampleCount / 2 && count != m) {
          unreliable_ = true;
          count = m;
        }
      }
    }
    if (count) nothingWritten_ = false;
    Append(out + skip, size_t(count), fi);
    return true;
  }

  void SeekMp4(IMediaInput& input, uint64_t sample) {
    // The priming frame the trimming removes lies before the played audio's zero.
    const bool trimmed = !unreliable_ && track_->timescale == sampleRate_;
    const uint64_t t = uint64_t(double(sample) * track_->timescale / sampleRate_) + (trimmed ? frameSize_ : 0);
    const uint32_t target = Mp4File::SampleAtTime(*track_, t);
    NeAACDecPostSeekReset(faad_->get(), long(target));
    nothingWritten_ = target == 0;
    if (trimmed && target > 0 && target < track_->sampleCount)
      dropLeading_ = uint32_t(std::min<uint64_t>(t - Mp4File::SampleTime(*track_, target), frameSize_));
    if (target > 0) {
      nextFrame_ = target - 1;
      DecodeMp4(input, false);
    }
    nextFrame_ = target;
    ended_ = target >= track_->sampleCount;
  }

  // ---- raw AAC streams ----
  Result OpenRaw(IMediaInput& input, int64_t& lengthMs) {
    raw_ = true;
    scan_ = ScanAacStream(input);
    if (scan_.empty) return kStreamOpenFailed;
    seekTable_ = scan_.header == AacHeader::kAdts ? scan_.frameOffsets : std::vector<int64_t>{};
    lengthMs = scan_.lengthMs;
    // A first round decodes up to the first frame with samples: only it tells the output format for
    // sure (implicit SBR doubles the rate).
    {
      if (const Result r = ResetRaw(input, scan_.dataStart, 0); r != kOk) return r;
      for (int i = 0; i < kProbeFrames; ++i) {
        Refill(input);
        if (bufLen_ == bufAt_) return kStreamOpenFailed;
        NeAACDecFrameInfo fi{};
        NeAACDecDecode(faad_->get(), &fi, rawBuffer_.data() + bufAt_, bufLen_ - bufAt_);
        if (fi.error) return kStreamOpenFailed;
        bufAt_ += std::min<size_t>(fi.bytesconsumed, bufLen_ - bufAt_);
        if (fi.samples && fi.channels) {
          sampleRate_ = uint32_t(fi.samplerate);
          channels_ = fi.channels;
          frameSize_ = uint32_t(fi.samples / fi.channels);
          break;
        }
      }
    }
    if (!frameSize_) return kStreamOpenFailed;
    if (const Result r = ResetRaw(input, scan_.dataStart, 0); r != kOk) return r;
    // Without ADTS the frames are found while playing; the first one follows the header the
    // decoder took.
    if (scan_.header != AacHeader::kAdts) seekTable_ = {bufOffset_ + int64_t(bufAt_)};
    return kOk;
  }

  // A fresh decoder on the stream from offset, counting frames from frame.
  Result ResetRaw(IMediaInput& input, int64_t offset, uint32_t frame) {
    faad_ = std::make_unique<FaadHandle>();
    if (!faad_->get()) return kDecoderOpenFailed;
    rawBuffer_.resize(kRawBufferBytes);
    if (!Reposition(input, offset, frame)) return kStreamOpenFailed;
    unsigned long rate = 0;
    unsigned char channels = 0;
    const long skip = NeAACDecInit(faad_->get(), rawBuffer_.data(), bufLen_, &rate, &channels);
    if (skip < 0) return kDecoderOpenFailed;
    bufAt_ = std::min<size_t>(size_t(skip), bufLen_);
    return kOk;
  }

  bool Reposition(IMediaInput& input, int64_t offset, uint32_t frame) {
    bufAt_ = bufLen_ = 0;
    inputEnded_ = false;
    ended_ = false;
    bufOffset_ = offset;
    rawFrame_ = frame;
    if (input.SeekTo(offset, IMediaInput::kFromStart) != kOk) return false;
    Refill(input);
    return true;
  }

  void Refill(IMediaInput& input) {
    if (bufAt_ > 0) {
      std::memmove(rawBuffer_.data(), rawBuffer_.data() + bufAt_, bufLen_ - bufAt_);
      bufOffset_ += int64_t(bufAt_);
      bufLen_ -= bufAt_;
      bufAt_ = 0;
    }
    if (!inputEnded_ && bufLen_ < rawBuffer_.size()) {
      const size_t want = rawBuffer_.size() - bufLen_;
      const size_t got = input.Read(rawBuffer_.data() + bufLen_, want);
      bufLen_ += got;
      if (got < want) inputEnded_ = true;
    }
    // Tags after the audio end it.
    const auto startsWith = [&](const char* tag, size_t n) {
      return bufLen_ > n && std::memcmp(rawBuffer_.data(), tag, n) == 0;
    };
    if (startsWith("TAG", 3) || startsWith("LYRICSBEGIN", 11) || startsWith("APETAGEX", 8)) bufLen_ = 0;
  }

  bool DecodeRaw(IMediaInput& input, bool keep) {
    for (;;) {
      Refill(input);
      if (bufLen_ == bufAt_) return false;
      const int64_t frameOffset = bufOffset_ + int64_t(bufAt_);
      if (scan_.header != AacHeader::kAdts && rawFrame_ == seekTable_.size()) seekTable_.push_back(frameOffset);
      NeAACDecFrameInfo fi{};
      auto* out =
          static_cast<int16_t*>(NeAACDecDecode(faad_->get(), &fi, rawBuffer_.data() + bufAt_, bufLen_ - bufAt_));
      if (fi.error || fi.bytesconsumed == 0) {
        ended_ = true;
        return false;
      }
      bufAt_ += std::min<size_t>(fi.bytesconsumed, bufLen_ - bufAt_);
      ++rawFrame_;
      if (!out || fi.samples == 0) continue;
      if (keep && fi.channels == channels_) Append(out, fi.samples, fi);
      return true;
    }
  }

  void SeekRaw(IMediaInput& input, uint64_t sample) {
    // Frame j's output holds the frame before it (the decoder's one-frame delay), so the frame that
    // holds the sample comes one later; its predecessor primes the decoder.
    const uint64_t target = sample / frameSize_ + 1;
    const uint64_t from = std::min<uint64_t>(target - 1, seekTable_.empty() ? 0 : seekTable_.size() - 1);
    if (seekTable_.empty() || (scan_.header == AacHeader::kAdts && target - 1 >= seekTable_.size())) {
      ended_ = true;
      return;
    }
    if (!Reposition(input, seekTable_[from], uint32_t(from))) {
      ended_ = true;
      return;
    }
    NeAACDecPostSeekReset(faad_->get(), long(from));
    while (rawFrame_ < target)
      if (!DecodeRaw(input, false)) break;
    dropLeading_ = uint32_t(sample - (target - 1) * frameSize_);
  }

  // ---- both ----
  void Append(const int16_t* samples, size_t count, const NeAACDecFrameInfo& fi) {
    // A seek lands inside a frame: its part before the target is dropped.
    const size_t drop = std::min<size_t>(size_t(dropLeading_) * fi.channels, count);
    dropLeading_ = 0;
    samples += drop;
    count -= drop;
    const size_t at = pcm_.size();
    pcm_.insert(pcm_.end(), samples, samples + count);
    // FAAD2 hands 5.1 over as C, L, R, Ls, Rs, LFE; the output wants L, R, C, LFE, Ls, Rs.
    if (fi.channels == 6 && fi.num_lfe_channels == 1)
      for (size_t i = at; i + 6 <= pcm_.size(); i += 6) {
        int16_t* s = pcm_.data() + i;
        const int16_t c = s[0], l = s[1], r = s[2], ls = s[3], rs = s[4], lfe = s[5];
        s[0] = l, s[1] = r, s[2] = c, s[3] = lfe, s[4] = ls, s[5] = rs;
      }
  }

  std::unique_ptr<FaadHandle> faad_;
  uint32_t sampleRate_ = 0, channels_ = 0, frameSize_ = 0;
  bool raw_ = false, ended_ = false;
  uint32_t dropLeading_ = 0;  // samples per channel
  std::vector<int16_t> pcm_;
  // MP4
  std::unique_ptr<Mp4File> file_;
  const Mp4Track* track_ = nullptr;
  uint32_t nextFrame_ = 0;
  bool unreliable_ = false, nothingWritten_ = true;
  std::vector<uint8_t> frame_;
  // raw
  AacStreamScan scan_;
  std::vector<int64_t> seekTable_;
  std::vector<uint8_t> rawBuffer_;
  size_t bufAt_ = 0, bufLen_ = 0;
  int64_t bufOffset_ = 0;
  bool inputEnded_ = false;
  uint32_t rawFrame_ = 0;
};

}  // namespace

Ref<IMediaDecode> NewMp4Decoder() { return Ref<IMediaDecode>(new CMDMP4); }

}  // namespace cz::engine
