#include "Orrelin/ComparisonReport/ProjectReportPDF.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace qel {

namespace {

constexpr double pageWidth = 595.28, pageHeight = 841.89, margin = 44, lowest = 57;

QFont font(bool bold, double size) {
    QFont f(QStringLiteral("Helvetica"));
    f.setStyleHint(QFont::Helvetica);
    f.setBold(bold);
    f.setPointSizeF(size);
    return f;
}

QColor rgb(double r, double g, double b) {
    return QColor::fromRgbF(float(r), float(g), float(b));
}

const QColor ink = rgb(0.12, 0.09, 0.15), soft = rgb(0.33, 0.30, 0.36), brand = rgb(0.55, 0.29, 0.04);

// The page cursor of one rendering: y is the next baseline, measured from the bottom edge.
class PDFPage {
public:
    PDFPage(QPdfWriter& writer, QPainter& painter, QString title)
        : writer_(writer), painter_(painter), title_(title) {}

    void start() {
        if (number_ > 0)
            writer_.newPage();
        ++number_;
        y_ = pageHeight - 44;
        draw(QStringLiteral("Vellumo"), font(true, 11), brand, y_);
        y_ -= 29;
        draw(title_, font(true, 25), ink, y_);
        y_ -= 27;
        rule(y_ + 12);
    }

    void end() {
        rule(47);
        const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        draw(QStringLiteral("Vellumo \u00B7 ") + date, font(false, 9), soft, 30);
        draw(QStringLiteral("Seite %1").arg(number_), font(false, 9), soft, 30, pageWidth - 82);
    }

    void section(const QString& text) {
        if (y_ - 51 < lowest) {
            end();
            start();
        }
        y_ -= 12;
        paragraph(text, font(true, 13), ink, 18, 17);
        y_ -= 5;
    }

    void paragraph(const QString& text, const QFont& f, const QColor& colour, double allowance, double step) {
        if (text.isEmpty())
            return;
        QTextLayout layout(text, f, painter_.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<std::pair<int, int>> lines;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(pageWidth - 88);
            // At least one code unit per line.
            if (line.textLength() == 0)
                line.setNumColumns(1);
            lines.emplace_back(line.textStart(), line.textLength());
        }
        layout.endLayout();
        for (const auto& [startAt, length] : lines) {
            if (y_ - allowance < lowest) {
                end();
                start();
            }
            draw(text.mid(startAt, length).trimmed(), f, colour, y_);
            y_ -= step;
        }
    }

    void lower(double by) { y_ -= by; }

private:
    void draw(const QString& text, const QFont& f, const QColor& colour, double baseline, double x = margin) {
        painter_.setFont(f);
        painter_.setPen(colour);
        painter_.drawText(QPointF(x, pageHeight - baseline), text);
    }

    void rule(double y) {
        QPen pen(QColor::fromRgbF(0.82f, 0.82f, 0.82f));
        pen.setWidthF(0.6);
        painter_.setPen(pen);
        painter_.drawLine(QPointF(margin, pageHeight - y), QPointF(pageWidth - margin, pageHeight - y));
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    QString title_;
    double y_ = 0;
    int number_ = 0;
};

QString q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QByteArray ProjectReportPDF::render(const ComparisonReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        throw RenderError("Das PDF konnte nicht erstellt werden.");
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(q(report.title));
        writer.setCreator(QStringLiteral("Vellumo"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw RenderError("Das PDF konnte nicht erstellt werden.");
        painter.setRenderHint(QPainter::TextAntialiasing);
        PDFPage page(writer, painter, q(report.title));
        page.start();
        for (const auto& detail : report.details) {
            page.paragraph(q(detail), font(false, 10), soft, 15, 14);
            page.lower(3);
        }
        if (report.rowCount() == 0) {
            page.paragraph(QStringLiteral("Keine Einträge"), font(false, 11), ink, 16, 15);
            page.lower(3);
        }
        for (const auto& group : report.groups) {
            if (group.rows.empty())
                continue;
            page.section(q(group.heading) + QStringLiteral(" \u00B7 ") + QString::number(group.rows.size()));
            for (const auto& row : group.rows) {
                QStringList main;
                for (std::size_t i = 0; i < row.size() && i < 2; ++i)
                    main << q(row[i]);
                page.paragraph(main.join(QStringLiteral("  \u00B7  ")), font(true, 10), ink, 15, 14);
                page.lower(1);
                QStringList pairs;
                for (std::size_t i = 2; i < row.size() && i < report.columns.size(); ++i)
                    if (!row[i].empty())
                        pairs << q(report.columns[i]) + QStringLiteral(" \u00B7 ") + q(row[i]);
                if (!pairs.isEmpty()) {
                    page.paragraph(pairs.join(QStringLiteral("   /   ")), font(false, 9), soft, 14, 13);
                    page.lower(5);
                }
            }
        }
        page.end();
        painter.end();
    }
    return bytes;
}

} // namespace qel
