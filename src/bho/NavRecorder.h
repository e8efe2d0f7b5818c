#pragma once
// The navigation recorder: the clicks (links and buttons) a user made on web
// pages, kept in order so that the same way through a site can be walked
// again. A small state machine over a list of steps; it knows nothing of
// pages or elements.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ErrorReport.h"
#include "common/MemoryStream.h"
#include "common/RecordSteps.h"
#include "platform/com/Variant.h"

namespace pelmora {

enum class TRecorderMode : std::uint8_t { Stop = 0, Record = 1, Play = 2 };

// Sets of allowed modes, as bits.
inline constexpr std::uint8_t kAllowStop = 1;
inline constexpr std::uint8_t kAllowRecord = 2;
inline constexpr std::uint8_t kAllowPlay = 4;

// An operation called in a mode that does not allow it. It keeps its class
// and message on its way up, so the user reads exactly what was refused.
class ERecorderException : public EZrException {
 public:
  explicit ERecorderException(std::uint8_t allowedModes);
  std::uint8_t allowedModes() const { return allowedModes_; }

 private:
  std::uint8_t allowedModes_;
};

class TNavigationRecorder {
 public:
  // Stop and Record only. Ignores a step without URL.
  void AddStep(const std::u16string& url, const std::u16string& tag, const std::u16string& type,
               const std::u16string& name, const std::u16string& value);
  void Clear();   // Stop only
  void Record();  // clears, then records
  void Play();    // from the first step; with no steps stays in Stop
  void Stop();
  // Play only. The current step's tag, type, name and value when its URL is
  // exactly url (letter case counts).
  bool GetPlayStep(const std::u16string& url, std::u16string& tag, std::u16string& type, std::u16string& name,
                   std::u16string& value) const;
  // Play only. Moves to the following step; past the last one, stops.
  void Next();
  // Stop only. Null without steps, else the step stream as a byte array.
  com::Variant SaveToVariant() const;
  // Clears (so Stop only), then adds the steps of a byte-array variant.
  void LoadFromVariant(const com::Variant& variant);
  std::u16string GetStartUrl() const;
  bool IsRecording() const { return mode_ == TRecorderMode::Record; }

  TRecorderMode Mode() const { return mode_; }
  const std::vector<TRecordStep>& Steps() const { return steps_; }
  // The next step to replay, or none.
  const TRecordStep* CurrentStep() const { return current_ ? &steps_[*current_] : nullptr; }

 private:
  void Require(std::uint8_t allowedModes) const;

  std::vector<TRecordStep> steps_;
  TRecorderMode mode_ = TRecorderMode::Stop;
  std::optional<std::size_t> current_;
};

}  // namespace pelmora
