#include "Orrelin/ComparisonReport/ComparisonExportMenu.h"

#include "Orrelin/ComparisonReport/ProjectReportPDF.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Reports/ComparisonWorkbook.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <variant>

namespace qel {

namespace {

constexpr ComparisonExportMenu::Format formats[] = {
    ComparisonExportMenu::Format::pdf, ComparisonExportMenu::Format::xlsx, ComparisonExportMenu::Format::txt};

QString q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The first `count` user-perceived characters.
QString graphemes(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const auto next = finder.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
        ++seen;
    }
    return text.left(position);
}

} // namespace

QString ComparisonExportMenu::rawValue(Format format) {
    switch (format) {
    case Format::pdf:
        return QStringLiteral("pdf");
    case Format::xlsx:
        return QStringLiteral("xlsx");
    case Format::txt:
        break;
    }
    return QStringLiteral("txt");
}

std::optional<ComparisonExportMenu::Format> ComparisonExportMenu::formatFromRaw(const QString& raw) {
    for (auto f : formats)
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

QString ComparisonExportMenu::title(Format format) {
    switch (format) {
    case Format::pdf:
        return QStringLiteral("PDF (.pdf)");
    case Format::xlsx:
        return QStringLiteral("Excel (.xlsx)");
    case Format::txt:
        break;
    }
    return QStringLiteral("Textdatei (.txt)");
}

QString ComparisonExportMenu::proposedName(const ComparisonReport& report, Format format) {
    QString name = q(report.filename);
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return graphemes(name, 64) + QLatin1Char('.') + rawValue(format);
}

QByteArray ComparisonExportMenu::bytes(const ComparisonReport& report, Format format) {
    switch (format) {
    case Format::pdf:
        return ProjectReportPDF::render(report);
    case Format::xlsx: {
        const auto data = ComparisonWorkbook::render(report);
        return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
    }
    case Format::txt:
        break;
    }
    const auto text = report.text();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

ComparisonExportMenu::ComparisonExportMenu(Builder fullReport, std::optional<Builder> filteredReport,
                                           QWidget* parent)
    : QToolButton(parent), full_(std::move(fullReport)), filtered_(std::move(filteredReport)) {
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(SymbolIcons::icon("square.and.arrow.down", palette().color(QPalette::ButtonText)));
    chooser_ = [this](const QString& proposed, Format format) -> std::optional<QString> {
        const QString filter = title(format) + QStringLiteral(" (*.") + rawValue(format) + QLatin1Char(')');
        const QString file = QFileDialog::getSaveFileName(window(), QString(), proposed, filter);
        if (file.isEmpty())
            return std::nullopt;
        return file;
    };
    rebuild();
}

void ComparisonExportMenu::rebuild() {
    setText(saving_ ? localized("Export läuft …") : localized("Ergebnis exportieren"));
    setEnabled(!saving_);
    auto* menu = new QMenu(this);
    const auto addEntries = [this](QMenu* into, const Builder& build) {
        for (auto f : formats)
            into->addAction(title(f) + QStringLiteral(" …"), this, [this, f, build] { save(build(), f); });
    };
    if (filtered_) {
        addEntries(menu->addMenu(localized("Vollständiges Ergebnis")), full_);
        addEntries(menu->addMenu(localized("Aktuelle Auswahl")), *filtered_);
    } else {
        addEntries(menu, full_);
    }
    if (auto* old = this->menu())
        old->deleteLater();
    setMenu(menu);
}

void ComparisonExportMenu::save(const ComparisonReport& report, Format format) {
    const auto chosen = chooser_(proposedName(report, format), format);
    if (!chosen)
        return;
    saving_ = true;
    rebuild();
    using Outcome = std::variant<QByteArray, QString>;
    auto future = inBackground(
        [report, format]() -> Outcome {
            try {
                return bytes(report, format);
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        },
        background::userInitiated);
    QPointer<ComparisonExportMenu> self(this);
    const QString file = *chosen;
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [self, watcher, file] {
        watcher->deleteLater();
        if (!self)
            return;
        const Outcome outcome = watcher->result();
        std::optional<QString> failure;
        if (const auto* error = std::get_if<QString>(&outcome)) {
            failure = *error;
        } else {
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(std::get<QByteArray>(outcome)) < 0 ||
                !out.commit())
                failure = out.errorString();
        }
        self->saving_ = false;
        self->failure_ = failure;
        self->rebuild();
        if (failure)
            self->showFailure();
        emit self->finished();
    });
    watcher->setFuture(future);
}

void ComparisonExportMenu::clearFailure() {
    failure_.reset();
}

void ComparisonExportMenu::showFailure() {
    auto* alert = new QMessageBox(QMessageBox::Warning, localized("Ergebnis konnte nicht gespeichert werden"),
                                  failure_.value_or(QString()), QMessageBox::Ok, window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName(QStringLiteral("exportFailure"));
    connect(alert, &QMessageBox::finished, this, [this] { clearFailure(); });
    alert->open();
}

} // namespace qel
