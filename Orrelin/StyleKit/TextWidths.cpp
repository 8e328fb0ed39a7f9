#include "Orrelin/StyleKit/TextWidths.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <atomic>
#include <mutex>
#include <utility>

namespace qel::textWidths {

namespace {

struct Key {
    QFont font;
    QString text;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.font, key.text);
}

// Bounded: the texts measured are the categories, formats and labels, a few hundred at most.
constexpr qsizetype limit = 4096;

std::atomic<unsigned> generation{0};

void followFontDatabase() {
    static std::atomic<bool> following{false};
    if (following.load(std::memory_order_acquire))
        return;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (following || !app)
        return;
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { ++generation; });
    following.store(true, std::memory_order_release);
}

} // namespace

qreal advance(const QFont& font, const QString& text) {
    // A size in points depends on the screen's resolution, which the key does not hold.
    if (font.pixelSize() <= 0)
        return QFontMetricsF(font).horizontalAdvance(text);
    struct Memo {
        unsigned generation = 0;
        QHash<Key, qreal> widths;
    };
    thread_local Memo memo;
    followFontDatabase();
    if (const unsigned now = generation.load(); memo.generation != now) {
        memo.widths.clear();
        memo.generation = now;
    }
    Key key{font, text};
    if (const auto found = memo.widths.constFind(key); found != memo.widths.cend())
        return *found;
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (memo.widths.size() >= limit)
        memo.widths.clear();
    memo.widths.insert(std::move(key), width);
    return width;
}

} // namespace qel::textWidths
