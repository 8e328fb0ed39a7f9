#include "Orrelin/PreferencesView/ScansSettingsView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioSelect.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

using Texts = ScansSettings::Texts;

ScansSettingsView::ScansSettingsView(Store& store, const std::function<QWidget*()>& capturePermission,
                                     QWidget* parent)
    : SettingsForm(parent), model_(store) {
    auto* issues = addSection(Texts::issuesSection);
    auto* issueList = new QWidget;
    auto* issueRows = new QVBoxLayout(issueList);
    issueRows->setContentsMargins(0, 0, 0, 0);
    issues->addRow(issueList);
    auto* setUpAgain = settingsform::button(Texts::setUpAgain);
    issues->addRow(setUpAgain);

    auto* automatic = addSection(Texts::automaticSection);
    auto* pictures = new SettingsSwitch(Texts::automaticPictures);
    automatic->addRow(pictures);
    auto* mode = new StudioSelectWidget(model_.modeSelect());
    automatic->addRow(mode);
    auto* modeNote = settingsform::secondaryText({});
    automatic->addRow(modeNote);
    auto* resume = settingsform::button(Texts::resume);
    automatic->addRow(resume);
    auto* setUp = settingsform::button(Texts::setUp);
    automatic->addRow(setUp);

    auto* images = addSection(Texts::picturesSection);
    auto* overview = new SettingsSwitch(Texts::productOverview);
    images->addRow(overview);
    auto* replace = new SettingsSwitch(Texts::replaceWebArtwork);
    images->addRow(replace);
    auto* gallery = settingsform::caption(Texts::galleryCaption);
    images->addRow(gallery);

    // The capture helpers' permission panel has a section of its own; without one there is none.
    QWidget* panel = capturePermission ? capturePermission() : nullptr;
    if (panel)
        addSection({})->addRow(panel);

    auto* folders = addSection(Texts::foldersSection);
    auto* folderStack = new QWidget;
    auto* folderRows = new QVBoxLayout(folderStack);
    folderRows->setContentsMargins(0, 8, 0, 8);
    folderRows->setSpacing(7);
    for (const auto& path : ScansSettings::folders())
        folderRows->addWidget(settingsform::caption(path, true));
    auto* note = new QLabel(Texts::foldersNote);
    note->setWordWrap(true);
    note->setFont(Studio::font(12));
    note->setForegroundRole(QPalette::PlaceholderText);
    folderRows->addWidget(note);
    folders->addRow(folderStack);

    auto refreshed = [this] { refresh(); };
    connect(setUpAgain, &QPushButton::clicked, this, [this] { model_.requestScanSetup(); });
    connect(setUp, &QPushButton::clicked, this, [this] { model_.requestScanSetup(); });
    connect(pictures, &SettingsSwitch::toggled, this, [this, refreshed](bool on) {
        model_.setAutomaticPictures(on);
        refreshed();
    });
    connect(resume, &QPushButton::clicked, this, [this, refreshed] {
        model_.resume();
        refreshed();
    });
    connect(overview, &SettingsSwitch::toggled, this, [this, refreshed](bool on) {
        model_.setProductOverview(on);
        refreshed();
    });
    connect(replace, &SettingsSwitch::toggled, this, [this, refreshed](bool on) {
        model_.setReplaceWebArtwork(on);
        refreshed();
    });

    onRefresh([this, issues, issueList, issueRows, setUpAgain, pictures, mode, modeNote, resume, setUp,
               overview, replace, gallery, shown = std::make_shared<std::vector<QString>>()] {
        issues->setVisible(model_.showsScanIssues());
        const auto current = model_.scanIssues();
        if (current != *shown) {
            while (auto* item = issueRows->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const auto& issue : current) {
                auto* label = new QLabel(issue, issueList);
                label->setWordWrap(true);
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                issueRows->addWidget(label);
            }
            *shown = current;
        }
        setUpAgain->setEnabled(model_.canSetUpScan());

        const QSignalBlocker blockPictures(pictures);
        pictures->setChecked(model_.automaticPictures());
        mode->setVisible(model_.showsModeSelect());
        mode->setModel(model_.modeSelect());
        modeNote->setVisible(model_.showsModeSelect());
        modeNote->setText(model_.modeNote());
        resume->setVisible(model_.showsResume());
        resume->setEnabled(model_.canResume());
        setUp->setVisible(model_.showsSetupButton());
        setUp->setEnabled(model_.canSetUpScan());

        const QSignalBlocker blockOverview(overview);
        overview->setChecked(model_.productOverview());
        const QSignalBlocker blockReplace(replace);
        replace->setChecked(model_.replaceWebArtwork());
        gallery->setVisible(model_.showsGalleryCaption());
    });
    connect(&store, &Store::changed, this, refreshed);
    refresh();
}

} // namespace qel
