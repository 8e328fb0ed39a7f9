#pragma once
// The one muted line a place shows while the view that fills it is not built yet, so it never
// looks broken: centred, wrapped, in the callout type.

#include <QLabel>
#include <string_view>

namespace qel {

class PendingFeatureNote final : public QLabel {
public:
    explicit PendingFeatureNote(const QString& text, QWidget* parent = nullptr);

    // The lines of the places that wait for their views, by section, tool or tab.
    static QString panel(std::string_view section);
    static QString tool(std::string_view rawTool);
    static QString quickDeckSettings();
    static QString setupGuide();
    static QString catalogue();
    static QString credentials();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyScheme();
};

} // namespace qel
