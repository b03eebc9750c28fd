// Between the WMA decoder and the module that holds FFmpeg (cadenzo-wma.so), which is loaded the
// first time a WMA file is opened so that nothing else pays for FFmpeg's libraries. Plain C types
// only: the module carries no engine code, and the two sides share nothing but this table.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

// The engine's input as the module reads it. whence: 0 from the start, 1 from the current
// position, 2 from the end. seek answers the new position, or -1.
struct CzWmaInput {
  void* opaque;
  size_t (*read)(void* opaque, uint8_t* buffer, size_t n);
  int64_t (*seek)(void* opaque, int64_t offset, int whence);
  int64_t (*size)(void* opaque);  // -1 when unknown
};

struct CzWmaStream;

enum CzWmaError { kCzWmaOk = 0, kCzWmaOpenFailed = 1, kCzWmaNoCodec = 2, kCzWmaCodecFailed = 3 };

struct CzWmaFormat {
  int32_t sampleRate;
  int32_t channels;
  int64_t bitRate;
  int64_t lengthMs;
};

struct CzWmaModule {
  int32_t version;  // kCzWmaModuleVersion
  // decode = 0 reads the file's information only; 1 also opens the codec for 16-bit PCM.
  CzWmaStream* (*open)(const CzWmaInput* input, int decode, CzWmaError* error);
  void (*close)(CzWmaStream* stream);
  void (*format)(CzWmaStream* stream, CzWmaFormat* out);
  // A tag's text in UTF-8 as the library names it ("title", "WM/Track"...), or null; valid while
  // the stream is open.
  const char* (*tag)(CzWmaStream* stream, const char* key);
  // The next PCM: 16-bit, channels interleaved; *samples counts all channels. The pointer is valid
  // until the next call. 0 at the end of the stream.
  int (*decode)(CzWmaStream* stream, const int16_t** pcm, size_t* samples);
  // The next PCM starts at ms.
  void (*seek)(CzWmaStream* stream, int64_t ms);
};

inline constexpr int32_t kCzWmaModuleVersion = 1;
inline constexpr const char* kCzWmaModuleSymbol = "cadenzo_wma_module";

// The one symbol the module exports.
typedef const CzWmaModule* (*CzWmaModuleEntry)();
}
