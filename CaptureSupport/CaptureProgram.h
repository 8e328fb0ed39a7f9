#pragma once
// The skeleton both capture helpers share: the permission switches, the watchdog, the reading of
// the work folder's request, the capture window with its settle time and dialog wait, the
// picture, the stages on the way and the three endings (0 saved, 1 failed, 124 watchdog). A
// helper adds only how it loads its plug-in and obtains the view to photograph.
//
//   int main(int argc, char** argv) {
//       return qel::capture::CaptureProgram::main(argc, argv, [](CaptureProgram& program,
//                                                                const AUCaptureRequest& request) {
//           ... load, program.writeStage(CaptureStage::editor), obtain the view ...
//           return CaptureProgram::View{view, CaptureProgram::acceptedSize(w, h)};
//       });
//   }

#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Capture/CaptureStage.h"

#include <QSize>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qel::capture {

class CaptureProgram {
public:
    // The view to show and photograph (the program takes it over) and its accepted size.
    struct View {
        QWidget* view = nullptr;
        QSize size;
    };
    // The format's part, on the UI thread, after the stage `loading` and the decoded request:
    // loads the plug-in, writes the stage `editor` where the format reaches it, and returns the
    // view. Throwing any std::exception fails the capture with its text (what()).
    using Load = std::function<View(CaptureProgram& program, const AUCaptureRequest& request)>;

    // The whole helper. Returns 0 after a permission switch; every capture ends the process
    // itself at once (0, 1 or 124) and never returns here.
    static int main(int argc, char** argv, Load load);

    const std::vector<std::string>& arguments() const { return arguments_; }
    // The work folder; none until the arguments have been checked.
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    void writeStage(CaptureStage stage) const;
    // Writes the text to "error.json" when the folder is known (a failure to write is ignored)
    // and ends the process with status 1.
    [[noreturn]] void finish(const std::string& message) const;

    // The size when both sides are finite, 180 to 4096 wide and 80 to 4096 high; otherwise
    // throws AUCaptureError(unsuitable). Views are never scaled.
    static QSize acceptedSize(double width, double height);
    // The ordinary sizing rule: a frame under 180 × 80 is replaced by the fitting size.
    static QSize sizeOf(const QWidget& view);

private:
    explicit CaptureProgram(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}
    [[noreturn]] void capture(const Load& load);
    [[noreturn]] void presentAndSave(View view, const AUCaptureRequest& request);

    std::vector<std::string> arguments_;
    std::optional<std::filesystem::path> folder_;
};

} // namespace qel::capture
