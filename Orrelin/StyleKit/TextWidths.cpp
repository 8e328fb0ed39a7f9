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

struct ElidedKey {
    QFont font;
    QString text;
    Qt::TextElideMode mode;
    qreal width;
    bool operator==(const ElidedKey&) const = default;
};

size_t qHash(const ElidedKey& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.font, key.text, int(key.mode), key.width);
}

// The rectangle as its four figures: QRectF compares fuzzily, the memo must not.
struct BoundsKey {
    QFont font;
    QString text;
    qreal x, y, width, height;
    int flags;
    bool operator==(const BoundsKey&) const = default;
};

size_t qHash(const BoundsKey& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.font, key.text, key.x, key.y, key.width, key.height, key.flags);
}

// Bounded: the texts measured are the categories, formats and labels, a few hundred at most,
// and the names and makers of the cards in view.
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

// One memo per thread and kind of answer, dropped with the font database's changes.
template <typename K, typename V, typename Measure> V remembered(K key, Measure measure) {
    struct Memo {
        unsigned generation = 0;
        QHash<K, V> answers;
    };
    thread_local Memo memo;
    followFontDatabase();
    if (const unsigned now = generation.load(); memo.generation != now) {
        memo.answers.clear();
        memo.generation = now;
    }
    if (const auto found = memo.answers.constFind(key); found != memo.answers.cend())
        return *found;
    V answer = measure();
    if (memo.answers.size() >= limit)
        memo.answers.clear();
    memo.answers.insert(std::move(key), answer);
    return answer;
}

} // namespace

// A size in points depends on the screen's resolution, which the keys do not hold: such fonts are
// measured each time.

qreal advance(const QFont& font, const QString& text) {
    const auto measure = [&] { return QFontMetricsF(font).horizontalAdvance(text); };
    if (font.pixelSize() <= 0)
        return measure();
    return remembered<Key, qreal>(Key{font, text}, measure);
}

QString elided(const QFont& font, const QString& text, Qt::TextElideMode mode, qreal width) {
    const auto measure = [&] { return QFontMetricsF(font).elidedText(text, mode, width); };
    if (font.pixelSize() <= 0)
        return measure();
    return remembered<ElidedKey, QString>(ElidedKey{font, text, mode, width}, measure);
}

QRectF bounds(const QFont& font, const QRectF& rect, int flags, const QString& text) {
    const auto measure = [&] { return QFontMetricsF(font).boundingRect(rect, flags, text); };
    if (font.pixelSize() <= 0)
        return measure();
    return remembered<BoundsKey, QRectF>(
        BoundsKey{font, text, rect.x(), rect.y(), rect.width(), rect.height(), flags}, measure);
}

} // namespace qel::textWidths
