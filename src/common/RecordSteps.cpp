/*
 * Writes and reads the step list of a navigation record: an Int32 count, then five wide strings
 * per step.
 */
#include "common/RecordSteps.h"

#include "common/CountedItems.h"
#include "common/StreamPrimitives.h"

namespace pelmora {

void WriteRecordSteps(TMemoryStream& stream, const std::vector<TRecordStep>& steps) {
  WriteInt32(stream, static_cast<std::int32_t>(steps.size()));
  for (const auto& step : steps) {
    // The strings go in the order Tag, Type, Name, Value, Url, which is not the struct's field
    // order, so the reader must list them the same way.
    for (const auto* text : {&step.Tag, &step.Type, &step.Name, &step.Value, &step.Url})
      WriteWideString(stream, *text);
  }
}

bool ReadRecordSteps(TMemoryStream& stream, std::vector<TRecordStep>& steps) {
  return ReadCountedItems(stream, [&] {
    // The step is appended before its strings are read, so a step cut short stays in the vector,
    // partly filled.
    TRecordStep& step = steps.emplace_back();
    for (auto* text : {&step.Tag, &step.Type, &step.Name, &step.Value, &step.Url}) {
      if (!ReadWideString(stream, *text)) return false;
    }
    return true;
  });
}

}  // namespace pelmora
