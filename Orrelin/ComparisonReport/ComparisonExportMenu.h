#pragma once
// The menu that saves a report as PDF, spreadsheet or text file: the whole result, and while a
// search narrows it also the rows shown. The bytes are made on a background thread from a copy of
// the report; the file is written atomically on the UI thread.

#include "PluginCore/Reports/ComparisonReport.h"

#include <QString>
#include <QToolButton>
#include <functional>
#include <optional>

namespace qel {

class ComparisonExportMenu : public QToolButton {
    Q_OBJECT
public:
    enum class Format { pdf, xlsx, txt };
    static QString rawValue(Format format);
    static std::optional<Format> formatFromRaw(const QString& raw);
    // "PDF (.pdf)", "Excel (.xlsx)", "Textdatei (.txt)".
    static QString title(Format format);
    // The report's file name with "/" as "-", cut to 64 characters, then the extension.
    static QString proposedName(const ComparisonReport& report, Format format);
    // The file bytes of a format; throws on failure.
    static QByteArray bytes(const ComparisonReport& report, Format format);

    using Builder = std::function<ComparisonReport()>;
    // Asks where to save; none when the user cancels. Tests answer without a panel.
    using Chooser = std::function<std::optional<QString>(const QString& proposed, Format format)>;

    ComparisonExportMenu(Builder fullReport, std::optional<Builder> filteredReport,
                         QWidget* parent = nullptr);

    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // Runs the save panel and the export.
    void save(const ComparisonReport& report, Format format);

    bool saving() const { return saving_; }
    const std::optional<QString>& failure() const { return failure_; }
    void clearFailure();

signals:
    void finished();

private:
    void rebuild();
    void showFailure();

    Builder full_;
    std::optional<Builder> filtered_;
    Chooser chooser_;
    bool saving_ = false;
    std::optional<QString> failure_;
};

} // namespace qel
