// The factories of the compressed decoders.
#pragma once
#include "engine/decoders/media_decode.h"

namespace cz::engine {

Ref<IMediaDecode> NewMp3Decoder();
Ref<IMediaDecode> NewVorbisDecoder();
Ref<IMediaDecode> NewFlacDecoder();
Ref<IMediaDecode> NewWmaDecoder();
// AAC from MP4 files (".m4a", ".mp4") and raw AAC streams (".aac").
Ref<IMediaDecode> NewMp4Decoder();

}  // namespace cz::engine
