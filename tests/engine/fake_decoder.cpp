/*
 * Plays nothing. Start refuses .bad paths; otherwise it records the start position, takes a
 * reference and runs a thread that blocks until End, then reports the end to the engine, lowers
 * the running count and releases that reference. Each successful start appends its path to the
 * shared Starts() log and wakes its waiters.
 */
#include "fake_decoder.h"

#include "engine/engine_result.h"
#include "platform/files.h"

namespace cz::engine::test {

// A function-local static shared by every test in the process.
FakeStarts& Starts() {
  static FakeStarts s;
  return s;
}

Result FakeDecoder::Start(IVAradov* engine, IMediaInput* input, int64_t start) {
  const std::u16string path = input->GetFilePath();
  if (ExtensionOf(path) == u".bad") return kInvalidFileFormat;
  startMs = start;
  // This reference keeps the decoder alive until its thread has reported the end; the thread
  // releases it last.
  AddRef();
  ++Starts().running;
  thread_.Start([this, engine] {
    {
      std::unique_lock lk(m_);
      cv_.wait(lk, [&] { return end_; });
    }
    engine->OnDecodeEnd(this, 0);
    --Starts().running;
    Release();
    return 0;
  });
  {
    std::lock_guard hold(Starts().m);
    Starts().paths.push_back(path);
  }
  Starts().cv.notify_all();
  return kOk;
}

Result FakeDecoder::StopDecoding() {
  End();
  thread_.Join();
  return kOk;
}

void FakeDecoder::End() {
  // Notified under the lock: once the thread sees end_, the decoder may be gone.
  std::lock_guard hold(m_);
  end_ = true;
  cv_.notify_all();
}

DecoderRegistry FakeDecoders() {
  DecoderRegistry r;
  r.Add([] { return Ref<IMediaDecode>(new FakeDecoder); });
  return r;
}

}  // namespace cz::engine::test
