// CMDLibmad: MPEG audio layers I to III on our own loop over libmad's header, frame and synthesis
// decoding.
#include <mad.h>

#include <algorithm>

#include "engine/decoders/compressed_decoder.h"
#include "engine/decoders/compressed_decoders.h"
#include "engine/decoders/mp3/linear_dither.h"
#include "engine/decoders/mp3/mpeg_feeder.h"
#include "engine/decoders/mp3/mpeg_scan.h"
#include "engine/media/media_item.h"
#include "tags/id3v1.h"
#include "platform/codepage.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

// DecodePiece feeds libmad from the input, decodes a header and then a frame, and synthesizes PCM.
// SeekCodec restarts libmad and the feeder and moves the input to the seek point from the scan.
// OpenStream seeks to 0, so playback starts through that same path.
class CMDLibmad final : public CCompressedDecoder {
 public:
  CMDLibmad() {
    mad_stream_init(&stream_);
    mad_frame_init(&frame_);
    mad_synth_init(&synth_);
  }

  std::u16string GetName() override { return u"Mp3 file decoder"; }
  std::vector<ExtensionEntry> GetExtensions() override { return {{u".mp3", u"mp3 files"}}; }

  Result ReadInfo(IVAradov*, IMediaInput* input, IMedia* media) override {
    if (!input || !media) return kFailed;
    MpegStreamInfo info;
    CMpegFrameIndex index;
    // ReadInfo scans into its own local info and index, so the playing state in info_ and index_
    // is left as it is.
    if (const Result r = ScanMpegStream(*input, info, index); r != kOk) return r;
    ReadId3v1(*input, info.fileSize, *media);
    const mad_header& h = info.header;
    media->SetInfoInt(info::kFileSize, info.fileSize, false);
    media->SetInfoInt(info::kLength, info.length, false);
    media->SetInfoInt(info::kSampleRate, h.samplerate, false);
    media->SetInfoInt(info::kChannels, info.Channels(), false);
    media->SetInfoInt(info::kBitRate, info.bitRate, false);
    media->SetInfoInt(u"Header offset", info.headerOffset, false);
    media->SetInfoInt(u"MPEG Version", info.LowSamplingFrequency() ? 2 : 1, false);
    media->SetInfoInt(u"MPEG Layer", h.layer, false);
    media->SetInfoInt(u"Frames", info.frames, false);
    media->SetInfo(u"CRC", (h.flags & MAD_FLAG_PROTECTION) ? u"YES" : u"NO", false);
    media->SetInfo(u"Copyrighted", (h.flags & MAD_FLAG_COPYRIGHT) ? u"YES" : u"NO", false);
    return kOk;
  }

 protected:
  ~CMDLibmad() override {
    mad_synth_finish(&synth_);
    mad_frame_finish(&frame_);
    mad_stream_finish(&stream_);
  }

  // The format is known from the scan; should a frame say otherwise, the output follows it.
  Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) override {
    if (const Result r = ScanMpegStream(input, info_, index_); r != kOk) return r;
    format = PcmFormat{info_.header.samplerate, static_cast<uint16_t>(info_.Channels()), 16};
    lengthMs = info_.length;
    // Seeking to 0 resets libmad and the feeder, and applies the scan's priming frames and skipped
    // samples from the start, as any later seek does.
    SeekCodec(input, 0);
    return kOk;
  }

  bool DecodePiece(IMediaInput& input, PcmPiece& piece) override {
    for (;;) {
      if (needInput_) {
        // Fill keeps the bytes libmad has not used yet and appends more. needInput_ becomes true
        // only after a seek or on a BUFLEN error.
        const CMpegFeeder::Step step = feeder_.Fill(input, stream_);
        if (step == CMpegFeeder::kStop) return false;
        if (step == CMpegFeeder::kBreak) {
          CZ_LOG_FAILURE(u"m_pInput Read Error!");
          return false;
        }
        needInput_ = false;
      }
      if (mad_header_decode(&frame_.header, &stream_) == -1) {
        // BUFLEN is tested first because it does not count as recoverable. A header cut off at the
        // buffer's end asks for more input, other recoverable errors retry the header search, and
        // any other error ends the stream.
        if (stream_.error == MAD_ERROR_BUFLEN) needInput_ = true;
        else if (!MAD_RECOVERABLE(stream_.error)) return false;
        continue;
      }
      // When the scan reported tagFrameBytes, the frame that starts at headerOffset is passed over
      // without being decoded or synthesized.
      if (info_.tagFrameBytes > 0 && feeder_.FileOffset(stream_.this_frame) == info_.headerOffset) continue;
      if (mad_frame_decode(&frame_, &stream_) == -1) {
        if (!MAD_RECOVERABLE(stream_.error)) {
          // A BUFLEN here means the frame's body is not all in the buffer yet, so more input is
          // read and the header is decoded again.
          if (stream_.error != MAD_ERROR_BUFLEN) return false;
          needInput_ = true;
          continue;
        }
        if (stream_.error != MAD_ERROR_BADCRC) {
          // Damaged data is skipped; a frame that fills the decoder's history still counts.
          if (primingFrames_ > 0) --primingFrames_;
          continue;
        }
        // A bad checksum: the frame plays, muted when the one before it was bad too.
        if (badLastFrame_) mad_frame_mute(&frame_);
        badLastFrame_ = true;
      } else {
        badLastFrame_ = false;
      }
      // Priming frames are synthesized and then dropped, so that the audio after a seek starts
      // from a settled state.
      mad_synth_frame(&synth_, &frame_);
      if (primingFrames_ > 0) {
        --primingFrames_;
        continue;
      }
      const mad_pcm& pcm = synth_.pcm;
      // skipSamples_ applies only to the first frame that reaches the output after a seek. For
      // example, a frame of 1152 samples with skipSamples_ at 400 gives 752 sample frames. A skip
      // larger than the frame just empties that frame, and the rest is not carried over.
      const size_t skip = std::min<size_t>(pcm.length, static_cast<size_t>(skipSamples_));
      skipSamples_ = 0;
      const size_t n = pcm.length - skip;
      // A frame emptied by the skip yields no piece, and decoding moves on to the next frame.
      if (n == 0 || pcm.channels == 0) continue;
      // The format is taken from each frame, so a change of rate or channels in mid-stream starts
      // a new block in the base class.
      piece.format = {pcm.samplerate, pcm.channels, 16};
      piece.samples.resize(n * pcm.channels);
      int16_t* out = piece.samples.data();
      if (pcm.channels == 1) {
        // Each channel keeps its own dither state across frames, so the noise shaping runs on
        // without a break.
        for (size_t i = skip; i < pcm.length; ++i) *out++ = LinearDither(pcm.samples[0][i], dither_[0]);
      } else {
        for (size_t i = skip; i < pcm.length; ++i) {
          *out++ = LinearDither(pcm.samples[0][i], dither_[0]);
          *out++ = LinearDither(pcm.samples[1][i], dither_[1]);
        }
      }
      return true;
    }
  }

  // The mad stream is made anew to drop its buffered bytes and sync state. Frame and synth are
  // muted instead, so no sound from before the seek reaches the frames after it.
  void SeekCodec(IMediaInput& input, int64_t ms) override {
    mad_stream_finish(&stream_);
    mad_stream_init(&stream_);
    mad_frame_mute(&frame_);
    mad_synth_mute(&synth_);
    feeder_.Reset();
    needInput_ = true;
    badLastFrame_ = false;
    // The seek point gives the file offset, the number of frames to decode silently, and the
    // number of samples to drop from the next audible frame.
    const MpegSeekPoint at = SeekPointInStream(input, info_, index_, ms);
    primingFrames_ = at.primingFrames;
    skipSamples_ = at.skipSamples;
    input.SeekTo(at.offset, IMediaInput::kFromStart);
  }

  void OnThreadEnd() override { CZ_LOG_FAILURE(u"End of decode thread! Quit."); }

 private:
  // Read through the input itself: a read-only file has its tag too.
  static void ReadId3v1(IMediaInput& input, int64_t fileSize, IMedia& media) {
    // A file shorter than the tag cannot hold one.
    if (fileSize < static_cast<int64_t>(kId3v1Size)) return;
    std::string bytes(kId3v1Size, '\0');
    if (input.SeekTo(fileSize - static_cast<int64_t>(kId3v1Size), IMediaInput::kFromStart) != kOk ||
        input.Read(bytes.data(), bytes.size()) != bytes.size())
      return;
    CID3v1 tag;
    if (!tag.Parse(bytes)) return;
    // The fields together give the detection what little text the tag has.
    const int codePage = UndeclaredCodePage(tag.title + '\n' + tag.artist + '\n' + tag.album + '\n' + tag.comment);
    StoreText(media, info::kTitle, DecodeCodePage(codePage, tag.title), true);
    StoreText(media, info::kArtist, DecodeCodePage(codePage, tag.artist), true);
    StoreText(media, info::kAlbum, DecodeCodePage(codePage, tag.album), true);
    StoreText(media, info::kYear, DecodeCodePage(codePage, tag.year), true);
    StoreText(media, info::kComment, DecodeCodePage(codePage, tag.comment), true);
    if (tag.track > 0) media.SetInfoInt(info::kTrack, tag.track, true);
    // When GenreName knows nothing of the genre number, no genre is stored.
    if (const auto genre = CID3v1::GenreName(tag.genre)) StoreText(media, info::kGenre, *genre, true);
  }

  MpegStreamInfo info_;
  CMpegFrameIndex index_;
  CMpegFeeder feeder_;
  mad_stream stream_;
  mad_frame frame_;
  mad_synth synth_;
  bool needInput_ = true;
  bool badLastFrame_ = false;
  int64_t primingFrames_ = 0;
  int64_t skipSamples_ = 0;
  DitherState dither_[2];
};

}  // namespace

Ref<IMediaDecode> NewMp3Decoder() { return Ref<IMediaDecode>(new CMDLibmad); }

}  // namespace cz::engine
