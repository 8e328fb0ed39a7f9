#pragma once
// How far a capture helper got: written by the helper as "capture-stage.json" at every change,
// read by the application once the helper has ended.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

enum class CaptureStage { loading, editor, drawing, recording, saving, complete };

const std::string& rawValue(CaptureStage stage);
std::optional<CaptureStage> captureStageFromRaw(std::string_view raw);
// The German text of failure messages ("Interface zeichnen").
const std::string& label(CaptureStage stage);

// Replaces "capture-stage.json" in the work folder; a failure is ignored, the capture goes on.
void write(CaptureStage stage, const std::filesystem::path& workFolder);
// The stage the file names; none when it is missing, no regular file, over 128 bytes or no stage.
std::optional<CaptureStage> readCaptureStage(const std::filesystem::path& workFolder);

} // namespace qel
