// The decoders of uncompressed sound: WAV files and raw 44.1 kHz stereo 16-bit PCM.
#pragma once
#include "engine/decoders/media_decode.h"

namespace cz::engine {

Ref<IMediaDecode> NewWaveDecoder();
Ref<IMediaDecode> NewRawDecoder();

}  // namespace cz::engine
