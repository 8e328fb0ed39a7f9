// Screenshots for review of the scan setup sheet, the progress header and the deferred plug-ins
// sheet, light and dark; each shows its key texts whole.

#include "Orrelin/ScanSetupView/DeferredPluginsView.h"
#include "Orrelin/ScanSetupView/ScanProgressHeader.h"
#include "Orrelin/ScanSetupView/ScanSetupFixture.h"
#include "Orrelin/ScanSetupView/ScanSetupView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QVBoxLayout>

namespace qel::test {
namespace {

class ScanSetupScreenshot : public ScanSetupTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    QString file(const QString& name) const {
        return screenshotFolder() +
               QStringLiteral("/%1-%2.png").arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
    }
    void save(QWidget& widget, const QString& name, const QStringList& texts) {
        widget.show();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(saveScreenshot(widget, file(name), texts)) << file(name).toStdString();
    }
};

TEST_P(ScanSetupScreenshot, SavesTheSheetsAndTheHeader) {
    Store& s = openScanned();
    userDefaults().remove(StudioAppearance::key);
    SimulatedSystemAppearance desktop(GetParam());
    s.hosts().setInstalledDAWs({DAWTarget::proTools, DAWTarget::logic, DAWTarget::reaper});
    s.deferred().setDeferredPlugins(
        {DeferredPlugin::make(alpha, "Lizenzdialog nicht bestätigt", clock),
         DeferredPlugin::make(beta, "Das Plugin-Fenster blieb nach 30 Sekunden leer.", clock)});

    {
        ScanSetupView first(s, ScanSetup::firstRunInput(s), {}, &desktop);
        save(first, "scan-setup-first-run",
             {QString::fromUtf8("Plugin-Sammlung einrichten"),
              QString::fromUtf8("Lizenz- und Anmeldedialoge"), QString::fromUtf8("Vorhandene Bilder")});
    }
    {
        ScanSetupView hits(
            s, {ScanOptions(ScanMode::plugins), false, std::vector<std::string>{alpha.id, beta.id}, false},
            {}, &desktop);
        hits.setup().setLicenseInteraction(LicenseInteraction::wait);
        save(hits, "scan-setup-plugins",
             {QString::fromUtf8("Scan einrichten"), QString::fromUtf8("Nur aktuelle Treffer (2)"),
              QString::fromUtf8("Ich bin dabei · bis zu 10 Minuten warten")});
    }
    {
        ScanOptions options(ScanMode::aax);
        options.pluginIDs = std::vector<std::string>{alpha.id};
        ProToolsScanSetup proTools;
        proTools.prepareScratch = [](const std::filesystem::path&) {
            return ProToolsCaptureScratch{"/tmp/QEL AAX 3f2a/QEL AAX 3f2a.ptx"};
        };
        ScanSetupView aax(s, {options, false, options.pluginIDs, true}, proTools, &desktop);
        aax.setup().finishSessionPanel(home / "Mix.ptx");
        save(aax, "scan-setup-aax",
             {QString::fromUtf8("Separate Pro-Tools-Testsession erforderlich"),
              QString::fromUtf8("QEL AAX 3f2a.ptx"), QString::fromUtf8("Aufnahme starten")});
    }
    for (const ScanMode mode : {ScanMode::inventory, ScanMode::hybrid}) {
        ScanSetupView sheet(s, {ScanOptions(mode), false, std::nullopt, false}, {}, &desktop);
        save(sheet, mode == ScanMode::inventory ? "scan-setup-inventory" : "scan-setup-hybrid",
             {QString::fromUtf8("Scan einrichten")});
    }
    {
        ScanSetupView web(s, {ScanOptions(ScanMode::web), false, std::nullopt, false}, {}, &desktop);
        save(web, "scan-setup-web",
             {QString::fromUtf8("Ohne Plugin-Fenster und Lizenzabfragen"),
              QString::fromUtf8("Recherche starten"), QString::fromUtf8("Abbrechen")});
    }

    AUCaptureBatchReport report;
    report.mode = ScanMode::hybrid;
    report.total = 80;
    for (int i = 0; i < 12; ++i)
        report.entries.push_back(
            AUBatchEntry(Plugin{}, i < 9 ? AUBatchState::saved : AUBatchState::failed, "", {}, {}));
    s.captures().setAUBatchRunning(true);
    s.captures().setAUBatchCurrent("FabFilter Pro-Q 3");
    s.captures().setAUBatchReport(report);
    QWidget strip;
    strip.resize(760, 10);
    auto* column = new QVBoxLayout(&strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ScanProgressHeaderView(s));
    StudioAppearance::apply(&strip, desktop);
    strip.adjustSize();
    strip.resize(760, strip.sizeHint().height());
    save(strip, "scan-progress-header",
         {QString::fromUtf8("12 / 80"), QString::fromUtf8("Plugin-Bilder ergänzen"),
          QString::fromUtf8("FabFilter Pro-Q 3")});

    s.captures().setAUBatchRunning(false);
    s.scans().setScanning(true);
    s.scans().setScanProgress("Plugins werden gesucht … 214 gefunden");
    s.scans().setCanStopAfterInventory(true);
    QCoreApplication::processEvents();
    save(strip, "scan-progress-header-scan", {QString::fromUtf8("Plugins werden gesucht … 214 gefunden")});
    s.scans().setScanning(false);
    s.scans().setCanStopAfterInventory(false);

    DeferredPluginsView deferred(
        s, [] {}, &desktop);
    save(deferred, "deferred-plugins",
         {QString::fromUtf8("Zurückgestellte Plugins"), QString::fromUtf8("Aufnahmen nachholen …")});
}

INSTANTIATE_TEST_SUITE_P(Schemes, ScanSetupScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
