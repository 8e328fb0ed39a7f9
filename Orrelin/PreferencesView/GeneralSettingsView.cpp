/*
 * Builds the form's rows once, in the constructor, and ties them to the settings model. A user's
 * action goes through the model into the store, and the refresh that follows runs the closure
 * given to onRefresh, which reads the values back into the controls. Changes made elsewhere, in
 * the installed DAWs or the appearance setting, come in through the same refresh.
 */
#include "Orrelin/PreferencesView/GeneralSettingsView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSelect.h"

#include <QPushButton>

namespace qel {

using Texts = GeneralSettings::Texts;

GeneralSettingsView::GeneralSettingsView(Store& store, GeneralSettingsServices services,
                                         const std::function<QWidget*()>& inventoryExport, QWidget* parent)
    : SettingsForm(parent), model_(store, std::move(services)) {
    // Every control writes through the model and then shows the stored values again.
    auto changed = [this] { refresh(); };

    auto* appearance = addSection(Texts::appearanceSection);
    appearance->addRow(new SettingsValueRow(Texts::language, model_.languageName()));
    appearance->addRow(settingsform::caption(Texts::languagePath, true));
    auto* scheme = new StudioSelectWidget(model_.appearanceSelect());
    appearance->addRow(scheme);
    auto* system = new SettingsSwitch(Texts::systemComponents);
    appearance->addRow(system);
    connect(system, &SettingsSwitch::toggled, this, [this, changed](bool on) {
        model_.setShowSystemComponents(on);
        changed();
    });

    auto* vault = addSection(Texts::vaultSection);
    auto* stepper = new SettingsStepper(Texts::vaultLock);
    vault->addRow(stepper);
    vault->addRow(settingsform::caption(Texts::vaultNote));
    connect(stepper, &SettingsStepper::stepped, this, [this, changed](int direction) {
        model_.stepVault(direction);
        changed();
    });

    auto* daws = addSection(Texts::dawSection);
    auto* follow = new SettingsSwitch(Texts::follow);
    daws->addRow(follow);
    daws->addRow(settingsform::caption(Texts::followNote));
    auto* adopt = settingsform::button(Texts::adoptFormats);
    daws->addRow(adopt);
    connect(follow, &SettingsSwitch::toggled, this, [this, changed](bool on) {
        model_.setFollowActiveDAW(on);
        changed();
    });
    // The refresh covers the whole form, so a change to the stored formats also reaches the
    // switches in the section below.
    connect(adopt, &QPushButton::clicked, this, [this, changed] {
        model_.adoptFormats();
        changed();
    });

    auto* formats = addSection(Texts::formatsSection);
    std::vector<SettingsSwitch*> formatSwitches;
    for (const auto& toggle : model_.formatToggles()) {
        auto* row = new SettingsSwitch(toggle.title);
        formats->addRow(row);
        formatSwitches.push_back(row);
        // Copied out because toggle refers into the temporary list of this loop, while the lambda
        // runs long after that list is gone.
        const PluginFormat format = toggle.format;
        connect(row, &SettingsSwitch::toggled, this, [this, changed, format](bool on) {
            model_.setFormat(format, on);
            changed();
        });
    }
    formats->addRow(settingsform::caption(Texts::formatsNote));

    auto* library = addSection(Texts::librarySection);
    auto* libraryText = settingsform::secondaryText(model_.libraryText());
    library->addRow(libraryText);
    auto* open = settingsform::button(Texts::openLibrary);
    library->addRow(open);
    // No refresh here: opening the folder changes no setting.
    connect(open, &QPushButton::clicked, this, [this] { model_.openLibraryFolder(); });
    // Called only during construction, so the reference need not outlive it. An unset function and
    // a null button both leave the row out.
    if (inventoryExport)
        if (auto* button = inventoryExport())
            library->addRow(button);
    library->addRow(settingsform::caption(Texts::keychainNote));

    // Runs on every refresh. The signal blockers keep setChecked from coming back as a user's
    // toggle, which would write the value just read and start another refresh from within this
    // one.
    onRefresh([this, scheme, system, stepper, follow, adopt, formatSwitches, libraryText] {
        scheme->setModel(model_.appearanceSelect());
        const QSignalBlocker blockSystem(system);
        system->setChecked(model_.showSystemComponents());
        // The text and both button states come from the same limited value: at 30 seconds down is
        // disabled, at 1200 up is.
        stepper->setValue(model_.vaultDuration(), model_.canDecrementVault(), model_.canIncrementVault());
        const QSignalBlocker blockFollow(follow);
        follow->setChecked(model_.followActiveDAW());
        adopt->setEnabled(model_.canAdoptFormats());
        const auto toggles = model_.formatToggles();
        // Switch i belongs to toggle i, so formatToggles() has to return the same formats in the
        // same order and number as when the rows were built.
        for (std::size_t i = 0; i < toggles.size(); ++i) {
            const QSignalBlocker block(formatSwitches[i]);
            formatSwitches[i]->setChecked(toggles[i].on);
        }
        libraryText->setText(model_.libraryText());
    });
    // With this as context the connection ends with the view, which matters because the panel
    // makes a new view each time the tab is opened.
    connect(&store.hosts(), &HostData::installedDAWsChanged, this, [this] { refresh(); });
    // The select writes the scheme through the model; the notifier then says so to every root.
    connect(&StudioAppearanceSettingNotifier::shared(), &StudioAppearanceSettingNotifier::changed, this,
            [this] { refresh(); });
    // Has to come last: the closure is registered and the controls exist, and this first run gives
    // them their stored values.
    refresh();
}

} // namespace qel
