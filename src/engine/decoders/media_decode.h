// The decoder interface: one object decodes one stream on its own thread and writes the PCM to
// the engine's sound output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ref_counted.h"
#include "base/result.h"

namespace cz::engine {

class IMedia;
class IMediaInput;
class IVAradov;

struct ExtensionEntry {
  std::u16string extension;  // with its dot
  std::u16string description;
};

class IMediaDecode {
 public:
  enum State { kStopped = 1, kPlaying = 2, kPaused = 3 };

  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual std::u16string GetName() = 0;
  virtual std::vector<ExtensionEntry> GetExtensions() = 0;
  // Reads the stream's header and stores its information into media.
  virtual Result ReadInfo(IVAradov* engine, IMediaInput* input, IMedia* media) = 0;
  virtual bool IsSeekable() = 0;
  virtual int32_t QueryB() { return 1; }
  // Opens the engine's output with the stream's format and starts the decoding thread at startMs.
  // The engine must outlive the thread: it stops every decoder before it goes away.
  virtual Result Start(IVAradov* engine, IMediaInput* input, int64_t startMs = 0) = 0;
  virtual Result PauseDecoding() = 0;
  virtual Result ResumeDecoding() = 0;
  virtual bool IsPaused() = 0;
  // Ends the thread and waits for it; the engine hears of the end before this returns.
  virtual Result StopDecoding() = 0;
  // Waits for a thread that ended by itself. Never from the decoding thread.
  virtual void Join() = 0;
  virtual int64_t GetDuration() = 0;
  virtual Result SeekDecoding(int64_t ms) = 0;
  virtual int64_t GetPlayPosition() = 0;
  virtual Result SetLevel(int32_t volume, int32_t balance) = 0;

 protected:
  virtual ~IMediaDecode() = default;
};

}  // namespace cz::engine
