// The factories of the compressed decoders.
#pragma once
#include "engine/decoders/media_decode.h"

namespace cz::engine {

Ref<IMediaDecode> NewMp3Decoder();
Ref<IMediaDecode> NewVorbisDecoder();
Ref<IMediaDecode> NewFlacDecoder();

}  // namespace cz::engine
