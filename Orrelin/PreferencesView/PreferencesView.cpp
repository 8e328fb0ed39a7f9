/*
 * Stacks the tab bar, a divider and one content widget in a column and swaps that content when the
 * bound tab changes. Both a click in the bar and an outside change end in syncTab(), which
 * compares the model's tab with the one shown and calls build() only if they differ. build()
 * either frames the setup guide or puts the form from makeForm() into a scroll area. The tab lives
 * in the bindings; shown_ merely records what was built last.
 */
#include "Orrelin/PreferencesView/PreferencesView.h"

#include "Orrelin/PreferencesView/GeneralSettingsView.h"
#include "Orrelin/PreferencesView/ScansSettingsView.h"
#include "Orrelin/PreferencesView/SettingsTabBar.h"
#include "Orrelin/StyleKit/PendingFeatureNote.h"
#include "Orrelin/StyleKit/SettingsForm.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/Updates/DirectUpdateSettingsView.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qel {

namespace {

class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is resolved on each paint, so a repaint after a scheme change picks up the
        // new one.
        QPainter(this).fillRect(rect(), Studio::border.resolve(StudioAppearance::scheme(this)));
    }
};

// A place the guide or another area fills; until it does, the line saying what will be there.
QWidget* frame(QWidget* filling, const QString& pending) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filling ? filling : new PendingFeatureNote(pending));
    return holder;
}

} // namespace

// The tab bar is handed model_, so model_ must stay declared before tabBar_ in the class. Bar and
// divider enter the column first because build() appends the content below them.
PreferencesView::PreferencesView(Store& store, SettingsBindings bindings, GeneralSettingsServices services,
                                 DirectUpdater* updater, PreferencesParts parts, QWidget* parent)
    : QWidget(parent), store_(store), model_(std::move(bindings)), services_(std::move(services)),
      updater_(updater), parts_(std::move(parts)), tabBar_(new SettingsTabBar(model_, this)),
      column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(tabBar_);
    column_->addWidget(new Divider);
    // The signal's argument is ignored; syncTab() reads the tab from the model, the one source for
    // both ways of changing it.
    connect(tabBar_, &SettingsTabBar::selected, this, [this](SettingsTab) { syncTab(); });
    build();
}

void PreferencesView::syncTab() {
    tabBar_->sync();
    // Choosing the tab already shown builds nothing, so its form keeps its scroll position. A
    // guide on show is told instead, since its DAW or step may have changed while the tab stayed
    // the same.
    if (model_.tab() != shown_)
        build();
    else if (guide_)
        guide_->bindingsChanged();
}

void PreferencesView::build() {
    shown_ = model_.tab();
    if (content_) {
        column_->removeWidget(content_);
        // Deletion waits for the event loop because build() may be running inside a signal from
        // this very content. Until then the old widget is still a child of the panel, so it is
        // hidden at once.
        content_->deleteLater();
        content_->hide();
    }
    // The pointer leads into the content just discarded and must be cleared before anything can
    // call it.
    guide_ = nullptr;
    if (PreferencesViewModel::content(shown_) == PreferencesViewModel::Content::guide) {
        QWidget* guide = parts_.connectionView ? parts_.connectionView(model_.bindings()) : nullptr;
        // Null when there is no guide or when it does not implement the follower interface;
        // syncTab() then has nobody to notify.
        guide_ = dynamic_cast<GuideBindingsFollower*>(guide);
        content_ = frame(guide, PendingFeatureNote::setupGuide());
    } else {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The form's own background stays hidden; the window's canvas shows through.
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setAutoFillBackground(false);
        auto* form = makeForm(shown_);
        form->setAutoFillBackground(false);
        scroll->setWidget(form);
        content_ = scroll;
    }
    column_->addWidget(content_, 1);
}

QWidget* PreferencesView::makeForm(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return new GeneralSettingsView(store_, services_, parts_.macInventoryExportButton);
    case SettingsTab::scans:
        return new ScansSettingsView(store_, parts_.windowCapturePermissionView);
    case SettingsTab::quick:
        return frame(parts_.quickDeckPreferences ? parts_.quickDeckPreferences() : nullptr,
                     PendingFeatureNote::quickDeckSettings());
    case SettingsTab::setup:
        return frame(nullptr, PendingFeatureNote::setupGuide());
    case SettingsTab::updates: {
        auto* form = new SettingsForm;
        // Without an updater the section keeps its title but gets no row.
        auto* section = form->addSection(PreferencesViewModel::updatesSection);
        if (updater_)
            section->addRow(new DirectUpdateSettingsView(*updater_));
        return form;
    }
    }
    return new SettingsForm;
}

} // namespace qel
