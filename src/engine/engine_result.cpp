/*
 * Turns the engine's own result codes into short English sentences for tools and logs; any code
 * without a case here goes to ResultText.
 */
#include "engine/engine_result.h"

namespace cz::engine {

std::u16string DescribeEngineResult(Result code) {
  switch (code) {
    case kStartOpenFailed:
      return u"The song could not be opened to start it.";
    // The WMA decoder returns this same code when FFmpeg has no decoder for a stream, so this text
    // shows then too.
    case kOutputNotSupported:
      return u"The sound device does not support this.";
    case kInfoReadOnly:
      return u"The media information value is read-only.";
    case kOpenInputFailed:
      return u"The file can't be opened.";
    case kInputSeekFailed:
      return u"The file can't be positioned.";
    case kNoDecoder:
      return u"Nothing is playing.";
    case kStreamOpenFailed:
      return u"The file holds no stream this decoder can play.";
    case kCodecCreateFailed:
      return u"The codec could not be set up.";
    case kWriteBlockFailed:
      return u"The sound device refused a block.";
    case kCodecOpenFailed:
      return u"The codec could not be opened for this stream.";
    case kDecoderOpenFailed:
      return u"The decoder could not be set up.";
    case kNoMoreSongs:
      return u"There is no next or previous song.";
    case kPlaylistEmpty:
      return u"The playlist is empty.";
    case kWmaModuleMissing:
      return u"WMA files can't be played: the WMA module (cadenzo-wma.so) could not be loaded.";
    default:
      return ResultText(code);
  }
}

}  // namespace cz::engine
