#include "Orrelin/CatalogueView/CatalogueImages.h"

#include "Orrelin/CatalogueView/CatalogueState.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"
#include "PluginCore/Catalogue/ImageAdoption.h"
#include "PluginCore/Catalogue/ProductAdoption.h"
#include "PluginCore/Web/PageError.h"
#include "PluginCore/Web/ProductPage.h"

#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <exception>
#include <qcoro/qcorofuture.h>
#include <system_error>

namespace qel {

namespace {

constexpr const char* unreadable = "Die Datei konnte nicht gelesen werden.";

std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return PageError(PageError::Kind::response).what();
    }
}

// Why the chosen file cannot be imported; none when it can.
std::optional<std::string> importProblem(const std::filesystem::path& file) {
    const QString path = QString::fromStdString(file.string());
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::string(ImageAdoption::notAnImageMessage);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (!error && size > ImageAdoption::maximumFileBytes)
        return std::string(PageError(PageError::Kind::tooLarge).what());
    if (error)
        return std::string(unreadable);
    return std::nullopt;
}

} // namespace

CatalogueImages::CatalogueImages(CatalogueState& state, QObject* parent) : QObject(parent), state_(state) {}

void CatalogueImages::loadImage(const std::string& address, const std::optional<std::string>& page) {
    auto url = ProductPage::publicURL(address);
    if (!url || state_.fetchingImage())
        return;
    state_.setFetchingImage(true);
    download(std::move(*url), address, page);
}

QCoro::Task<> CatalogueImages::download(URL url, std::string address, std::optional<std::string> page) {
    QPointer<CatalogueImages> self(this);
    Store& store = state_.store();
    const auto downloadImage = store.services().downloadImage;
    std::exception_ptr failure;
    std::string file;
    try {
        if (!downloadImage)
            throw PageError(PageError::Kind::response);
        const std::string bytes = co_await downloadImage(url);
        auto storing =
            inBackgroundCatching([bytes, id = state_.plugin().id, directory = store.document().directory()] {
                return Images::cacheImageData(bytes, id, directory);
            });
        BackgroundOutcome<std::string> stored = co_await std::move(storing);
        file = stored.take();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        store.notices().setProblem(StoreProblem{ImageAdoption::loadFailedTitle, describe(failure)});
    } else {
        PluginDetails draft = state_.draft();
        ImageAdoption::addDownloaded(draft, file, address, page);
        state_.change([&](PluginDetails& details) { details = draft; });
        state_.setMessage(ProductAdoption::imageMessage);
    }
    state_.setFetchingImage(false);
    emit loadFinished();
}

void CatalogueImages::importImage() {
    if (!chooseFile)
        chooseFile = []() -> std::optional<std::filesystem::path> {
            const QString file = QFileDialog::getOpenFileName(
                nullptr, {}, {}, QStringLiteral("Bilder (*.png *.jpg *.jpeg *.webp *.gif)"));
            if (file.isEmpty())
                return std::nullopt;
            return std::filesystem::path(file.toStdString());
        };
    if (const auto file = chooseFile())
        importFile(*file);
}

void CatalogueImages::importFile(const std::filesystem::path& file) {
    Store& store = state_.store();
    if (const auto problem = importProblem(file)) {
        store.notices().setProblem(StoreProblem{ImageAdoption::importFailedTitle, *problem});
        return;
    }
    std::string stored;
    try {
        QFile input(QString::fromStdString(file.string()));
        if (!input.open(QIODevice::ReadOnly))
            throw std::runtime_error(unreadable);
        const QByteArray bytes = input.readAll();
        try {
            stored = Images::cacheImageData(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                            state_.plugin().id, store.document().directory());
        } catch (const PageError&) {
            // Bytes that do not decode after all: the file is no picture.
            throw std::runtime_error(ImageAdoption::notAnImageMessage);
        }
    } catch (const std::exception& failure) {
        store.notices().setProblem(StoreProblem{ImageAdoption::importFailedTitle, failure.what()});
        return;
    }
    PluginDetails draft = state_.draft();
    ImageAdoption::addImported(draft, stored, file.filename().string());
    state_.change([&](PluginDetails& details) { details = draft; });
}

} // namespace qel
