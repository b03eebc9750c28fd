// Which decoder plays which file: one registration per decoder kind, looked up by the file's
// extension without regard to case. New kinds plug in with one Add.
#pragma once
#include <string>
#include <vector>

#include "engine/decoders/media_decode.h"

namespace cz::engine {

using DecoderFactory = Ref<IMediaDecode> (*)();

struct DecoderRegistration {
  std::u16string name;
  std::vector<ExtensionEntry> extensions;
  DecoderFactory make;
};

class DecoderRegistry {
 public:
  // Reads the kind's name and extensions from one of its decoders.
  void Add(DecoderFactory make);
  const std::vector<DecoderRegistration>& Registrations() const { return kinds_; }
  // A new decoder for the path's extension; none when no kind plays it.
  Ref<IMediaDecode> CreateFor(std::u16string_view path) const;
  bool IsPlayable(std::u16string_view path) const;

 private:
  const DecoderRegistration* Find(std::u16string_view path) const;
  std::vector<DecoderRegistration> kinds_;
};

// The decoders this program has, in the engine's order.
DecoderRegistry DefaultDecoders();

}  // namespace cz::engine
