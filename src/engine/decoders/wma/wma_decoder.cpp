// CMDWMA: Windows Media Audio through the WMA module (FFmpeg), loaded the first time a WMA file is
// opened. Naming the decoder and its extension needs no module, so the registry never loads it.
#include <algorithm>

#include "engine/decoders/compressed_decoder.h"
#include "engine/decoders/compressed_decoders.h"
#include "engine/decoders/wma/wma_module.h"
#include "engine/engine_result.h"
#include "engine/media/media_item.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

constexpr Result kNoCodec = kOutputNotSupported;  // 2006: the program can't play this stream
constexpr size_t kMaxTagChars = 511;

// The engine's input as the module reads it.
CzWmaInput InputFor(IMediaInput& input) {
  CzWmaInput in{};
  in.opaque = &input;
  in.read = [](void* p, uint8_t* buffer, size_t n) { return static_cast<IMediaInput*>(p)->Read(buffer, n); };
  in.seek = [](void* p, int64_t offset, int whence) -> int64_t {
    IMediaInput& i = *static_cast<IMediaInput*>(p);
    const auto origin = whence == 1   ? IMediaInput::kFromCurrent
                        : whence == 2 ? IMediaInput::kFromEnd
                                      : IMediaInput::kFromStart;
    return i.SeekTo(offset, origin) == kOk ? i.Tell() : -1;
  };
  in.size = [](void* p) -> int64_t {
    int64_t size = 0;
    return static_cast<IMediaInput*>(p)->GetFileSize(size) == kOk ? size : -1;
  };
  return in;
}

// One open stream of the module, closed with it.
class WmaStream {
 public:
  ~WmaStream() { Close(); }
  // kOk, or the result that says why not.
  Result Open(IMediaInput& input, bool decode) {
    Close();
    std::string why;
    module_ = WmaModule(&why);
    if (!module_) {
      CZ_LOG_FAILURE(u"WMA: %s", Utf8ToUtf16(why));
      return kWmaModuleMissing;
    }
    input_ = InputFor(input);
    CzWmaError error = kCzWmaOk;
    stream_ = module_->open(&input_, decode ? 1 : 0, &error);
    if (stream_) return kOk;
    switch (error) {
      case kCzWmaNoCodec:
        return kNoCodec;
      case kCzWmaCodecFailed:
        return kCodecOpenFailed;
      default:
        return kStreamOpenFailed;  // the same words from info and from a start of the song
    }
  }
  void Close() {
    if (stream_) module_->close(stream_);
    stream_ = nullptr;
  }
  CzWmaFormat Format() const {
    CzWmaFormat f{};
    module_->format(stream_, &f);
    return f;
  }
  std::u16string Tag(const char* key) const {
    const char* value = module_->tag(stream_, key);
    if (!value) return {};
    std::u16string text = Utf8ToUtf16(value);
    if (text.size() > kMaxTagChars) text.resize(kMaxTagChars);
    return text;
  }
  bool Decode(PcmPiece& piece, const PcmFormat& format) {
    const int16_t* pcm = nullptr;
    size_t n = 0;
    if (!stream_ || !module_->decode(stream_, &pcm, &n)) return false;
    piece.format = format;
    piece.samples.assign(pcm, pcm + n);
    return true;
  }
  void Seek(int64_t ms) {
    if (stream_) module_->seek(stream_, ms);
  }

 private:
  const CzWmaModule* module_ = nullptr;
  CzWmaInput input_{};
  CzWmaStream* stream_ = nullptr;
};

// The track number: the library hands every tag over as text, so a number written as text counts
// too. "WM/Track" counts from 0, "WM/TrackNumber" (the library's "track") from 1.
int64_t TrackOf(const WmaStream& s) {
  const auto number = [&](const char* key, int64_t& out) {
    const std::u16string text = s.Tag(key);
    if (text.empty() || text[0] < u'0' || text[0] > u'9') return false;
    out = ParseLeadingInt(text);
    return true;
  };
  int64_t n = 0;
  if (number("track", n)) return n;
  if (number("WM/TrackNumber", n)) return n;
  if (number("WM/Track", n)) return n + 1;
  return 0;
}

class CMDWMA final : public CCompressedDecoder {
 public:
  std::u16string GetName() override { return u"WMA File decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".wma", u"wma files"}}; }

  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    if (!input || !media) return kFailed;
    int64_t fileSize = 0;
    input->GetFileSize(fileSize);
    WmaStream source;
    if (const Result r = source.Open(*input, false); r != kOk) return r;
    const std::pair<const char16_t*, const char*> texts[] = {{info::kArtist, "artist"},
                                                             {info::kAlbum, "album"},
                                                             {info::kTitle, "title"},
                                                             {info::kGenre, "genre"},
                                                             {info::kComment, "comment"}};
    for (const auto& [key, name] : texts)
      if (std::u16string v = source.Tag(name); !v.empty()) media->SetInfo(key, v, true);
    media->SetInfoInt(info::kTrack, TrackOf(source), true);
    const CzWmaFormat f = source.Format();
    media->SetInfoInt(info::kFileSize, fileSize, false);
    media->SetInfoInt(info::kLength, f.lengthMs, false);
    media->SetInfoInt(info::kSampleRate, f.sampleRate, false);
    media->SetInfoInt(info::kChannels, f.channels, false);
    media->SetInfoInt(info::kBitRate, f.bitRate, false);
    return kOk;
  }

 protected:
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    if (const Result r = stream_.Open(input, true); r != kOk) return r;
    const CzWmaFormat f = stream_.Format();
    format = {uint32_t(f.sampleRate), uint16_t(f.channels), 16};
    format_ = format;
    lengthMs = f.lengthMs;
    return kOk;
  }

  bool DecodePiece(IMediaInput&, PcmPiece& piece) override { return stream_.Decode(piece, format_); }

  void SeekCodec(IMediaInput&, int64_t ms) override { stream_.Seek(ms); }

  void OnThreadEnd() override { stream_.Close(); }

 private:
  WmaStream stream_;
  PcmFormat format_;
};

}  // namespace

Ref<IMediaDecode> NewWmaDecoder() { return Ref<IMediaDecode>(new CMDWMA); }

}  // namespace cz::engine
