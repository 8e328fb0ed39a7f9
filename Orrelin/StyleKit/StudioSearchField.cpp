/*
 * Puts a caller's line edit into a field row and swaps the symbol at its end: a clear button when
 * there is text, a magnifying glass when there is none. The text lives in the line edit alone; the
 * model reads and writes it through a binding. Typing, clearing, palette changes and showing all
 * lead to refresh(), which redraws both symbols and picks the visible one.
 */
#include "Orrelin/StyleKit/StudioSearchField.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioAppearanceModifier.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

namespace qel {

QFont StudioSearchField::fieldFont() const {
    return compact_ ? Studio::font(13) : StudioField::font();
}

namespace {

// Keeps the end symbols in the muted colour of the scheme the field is drawn in.
class SchemeFollower : public QObject {
public:
    // The watched widget is also the parent, so the follower lives no longer than the widget it
    // reports on.
    SchemeFollower(QWidget* watched, std::function<void()> changed)
        : QObject(watched), changed_(std::move(changed)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

StudioSearchFieldWidget::StudioSearchFieldWidget(QLineEdit* field, bool compact, QString clearLabel,
                                                 QWidget* parent)
    : StudioFieldChrome(compact, parent), field_(field),
      model_({[field] { return field->text(); }, [field](const QString& text) { field->setText(text); }},
             compact, std::move(clearLabel)),
      clear_(new QToolButton(this)), glass_(new QLabel(this)) {
    // From here on this widget owns the field and deletes it.
    field_->setParent(this);
    field_->setFrame(false);
    field_->setFont(model_.fieldFont());
    auto palette = field_->palette();
    // A clear base colour lets the background behind the line edit show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    row()->setSpacing(StudioSearchField::spacing);
    row()->addWidget(field_, 1, Qt::AlignVCenter);

    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::ArrowCursor);
    // A click on the button leaves the keyboard focus where it was, so typing can go on.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setAccessibleName(model_.clearLabel());
    clear_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    // Clearing sets the line edit's text, whose textChanged signal then runs refresh() and brings
    // the glass back.
    connect(clear_, &QToolButton::clicked, this, [this] { model_.clear(); });
    row()->addWidget(clear_, 0, Qt::AlignVCenter);
    // The glass is decoration only.
    glass_->setAccessibleName(QString());
    glass_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row()->addWidget(glass_, 0, Qt::AlignVCenter);

    connect(field_, &QLineEdit::textChanged, this, [this] { refresh(); });
    new SchemeFollower(this, [this] { refresh(); });
    setFocusProxy(field_);
    // The line edit may come with text in it, so the end symbol is settled once here.
    refresh();
}

void StudioSearchFieldWidget::refresh() {
    const auto color = Studio::muted.resolve(StudioAppearance::scheme(this));
    const int size = model_.compact() ? 13 : 14;
    clear_->setIcon(SymbolIcons::icon("xmark.circle.fill", color));
    clear_->setIconSize(QSize(size, size));
    glass_->setPixmap(QPixmap::fromImage(
        SymbolIcons::image("magnifyingglass", size, color, QFont::Normal, devicePixelRatioF())));
    const bool clear = model_.showsClearButton();
    clear_->setVisible(clear);
    glass_->setVisible(!clear);
}

} // namespace qel
