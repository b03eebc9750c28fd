/*
 * Builds and searches the table of decoder kinds. Add makes one decoder to read its name and
 * extensions, and keeps the factory for later use. Find compares the path's extension with each
 * kind's list in the order the kinds were added, so the first kind that lists an extension wins.
 * CreateFor then makes a fresh decoder from that kind's factory.
 */
#include "engine/decoders/decoder_registry.h"

#include "engine/decoders/compressed_decoders.h"
#include "engine/decoders/pcm_decoders.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::engine {

void DecoderRegistry::Add(DecoderFactory make) {
  Ref<IMediaDecode> sample = make();
  // A factory that yields no decoder leaves its kind out of the table.
  if (!sample) return;
  kinds_.push_back({sample->GetName(), sample->GetExtensions(), make});
}

const DecoderRegistration* DecoderRegistry::Find(std::u16string_view path) const {
  const std::u16string ext = ExtensionOf(path);
  // A path without an extension matches no kind.
  if (ext.empty()) return nullptr;
  for (const auto& kind : kinds_)
    for (const auto& e : kind.extensions)
      if (EqualsNoCase(e.extension, ext)) return &kind;
  return nullptr;
}

Ref<IMediaDecode> DecoderRegistry::CreateFor(std::u16string_view path) const {
  const DecoderRegistration* kind = Find(path);
  return kind ? kind->make() : Ref<IMediaDecode>();
}

bool DecoderRegistry::IsPlayable(std::u16string_view path) const { return Find(path) != nullptr; }

DecoderRegistry DefaultDecoders() {
  DecoderRegistry r;
  r.Add(NewWaveDecoder);
  r.Add(NewRawDecoder);
  r.Add(NewMp3Decoder);
  r.Add(NewVorbisDecoder);
  r.Add(NewWmaDecoder);
  r.Add(NewFlacDecoder);
  r.Add(NewMp4Decoder);
  return r;
}

}  // namespace cz::engine
