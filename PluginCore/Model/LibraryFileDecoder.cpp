#include "PluginCore/Model/LibraryFileDecoder.h"

#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Model/LibraryMember.h"
#include "PluginCore/Support/Files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qel {

namespace fs = std::filesystem;

namespace {

// The lists that fill the file, by the line that opens each at the first level.
struct ListKind {
    std::string_view key;
    std::string_view line;   // the opening line, without its line break
    std::string_view closer; // a line break and the list's closing line, up to its bracket
    std::string_view cut;    // the end of one record and the start of the next
    std::string_view prefix; // what makes a piece of the list a document of its own
    std::string_view suffix;
};
constexpr std::array<ListKind, 3> listKinds{{
    {"details", "  \"details\" : {", "\n  }", ",\n    \"", "{\"details\":{", "}}"},
    {"disabledPlugins", "  \"disabledPlugins\" : [", "\n  ]", ",\n    {\n", "{\"disabledPlugins\":[", "]}"},
    {"plugins", "  \"plugins\" : [", "\n  ]", ",\n    {\n", "{\"plugins\":[", "]}"},
}};
constexpr std::size_t longestPattern = 7; // of the closers and cuts

constexpr std::size_t readSize = 1 << 17;
// The text outside the big lists is a few kilobytes in a library of ours; far more is no such file,
// and keeping it would cost the memory the piecewise read saves.
constexpr std::size_t skeletonLimit = 16 << 20;

// Not the written form, or a piece that failed: the plain reader takes over.
struct GiveUp {};

// The first place of `pattern` (two bytes or more) at or after `from`. The lines of a library
// are short: a search byte by byte, or for the first byte alone, would stop at nearly every one.
// Places are found 16 at a time by the pattern's first and last byte, then compared whole.
std::size_t findIn(std::string_view text, std::string_view pattern, std::size_t from) {
    const std::size_t n = pattern.size();
    if (from > text.size() || text.size() - from < n)
        return std::string_view::npos;
    const char* base = text.data();
    const std::size_t last = text.size() - n; // the last place the pattern can begin
    std::size_t i = from;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(pattern.front());
    const __m128i final = _mm_set1_epi8(pattern.back());
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + n - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(base + at, pattern.data(), n) == 0)
                return at;
        }
    }
#endif
    for (; i <= last; ++i)
        if (std::memcmp(base + i, pattern.data(), n) == 0)
            return i;
    return std::string_view::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

json::ReadBytes readerOf(const std::string& text, std::size_t& at) {
    return [&text, &at](char* buffer, std::size_t size) {
        const std::size_t n = std::min(size, text.size() - at);
        std::memcpy(buffer, text.data() + at, n);
        at += n;
        return n;
    };
}

Library decodeText(const std::string& text) {
    std::size_t at = 0;
    return Library::decode(readerOf(text, at));
}

Library decodeMember(const std::string& text, std::string_view key) {
    std::size_t at = 0;
    return decodeLibraryMember(readerOf(text, at), key);
}

// Whether each of the offsets (ascending) lies outside strings, directly inside the outermost
// container. Only for a text known to be valid JSON.
bool atFirstLevel(std::string_view text, const std::vector<std::size_t>& offsets) {
    std::size_t depth = 0;
    bool inString = false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size() && next < offsets.size(); ++i) {
        while (next < offsets.size() && offsets[next] == i) {
            if (inString || depth != 1)
                return false;
            ++next;
        }
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return next == offsets.size();
}

class ParallelRead {
public:
    ParallelRead(const fs::path& file, const LibraryFileDecoder::Options& options, unsigned workers)
        : file_(file), chunkSize_(std::max<std::size_t>(options.chunkSize, 1)), workerCount_(workers),
          maxQueued_(workers + 2) {}
    ParallelRead(const ParallelRead&) = delete;
    ParallelRead& operator=(const ParallelRead&) = delete;
    ~ParallelRead() {
        failed_ = true; // given up: what is still queued is not read
        stopWorkers();
    }

    Library run() {
        for (unsigned i = 0; i < workerCount_; ++i) {
            try {
                workers_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        if (workers_.empty())
            throw GiveUp{};
        split();
        Library skeleton = decodeText(skeleton_);
        std::vector<std::size_t> lines;
        for (const auto& carve : carves_)
            lines.push_back(carve.lineAt);
        // Valid JSON as a whole, each carved list opened by a member of the document itself.
        if (!atFirstLevel(skeleton_, lines))
            throw GiveUp{};
        stopWorkers();
        if (failed_)
            throw GiveUp{};
        joinReady();
        if (nextJoin_ != results_.size())
            throw GiveUp{};
        for (const auto& carve : carves_)
            fill(skeleton, *carve.kind);
        return skeleton;
    }

private:
    struct Carve {
        const ListKind* kind;
        std::size_t lineAt; // where its opening line begins in the skeleton
    };
    struct Piece {
        std::size_t index = 0;
        const ListKind* kind = nullptr;
        std::string text;
    };
    struct Result {
        const ListKind* kind = nullptr;
        std::optional<Library> part;
    };

    const fs::path& file_;
    const std::size_t chunkSize_;
    const unsigned workerCount_;
    const std::size_t maxQueued_;

    std::string skeleton_; // the document with each carved list left empty
    std::vector<Carve> carves_;
    // The records of the pieces read so far, in the order of the file. Joined as they come, so
    // that the pieces and the whole never take memory at once.
    std::mutex joinMutex_; // over joined_; nextJoin_ changes under both
    Library joined_;
    std::size_t nextJoin_ = 0;

    std::mutex mutex_;
    std::condition_variable queued_, room_;
    std::deque<Piece> queue_;
    std::deque<Result> results_;
    // The texts of pieces read, kept for the next ones: memory the system would otherwise take back
    // and hand out afresh, a page fault at a time.
    std::vector<std::string> spare_;
    bool closed_ = false;
    std::atomic<bool> failed_{false};
    std::vector<std::thread> workers_;

    void stopWorkers() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        queued_.notify_all();
        for (auto& worker : workers_)
            worker.join();
        workers_.clear();
    }

    void work() {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(mutex_);
                queued_.wait(lock, [&] { return closed_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                piece = std::move(queue_.front());
                queue_.pop_front();
            }
            room_.notify_one();
            if (failed_)
                continue;
            try {
                Library part = decodeMember(piece.text, piece.kind->key);
                piece.text.clear();
                {
                    std::lock_guard lock(mutex_);
                    spare_.push_back(std::move(piece.text));
                    results_[piece.index].part = std::move(part);
                }
                joinReady();
            } catch (...) {
                // The plain reader reads the file again and says what is wrong.
                {
                    std::lock_guard lock(mutex_);
                    failed_ = true;
                }
                room_.notify_all();
            }
        }
    }

    void dispatch(Piece&& piece) {
        std::unique_lock lock(mutex_);
        // Pieces read but not yet joined wait for the one before them: their number is bounded as
        // well, so that one slow piece does not let the others pile up beside the whole.
        room_.wait(lock, [&] { return failed_ || results_.size() - nextJoin_ < maxQueued_ + workerCount_; });
        if (failed_)
            throw GiveUp{};
        results_.push_back(Result{piece.kind, std::nullopt});
        piece.index = results_.size() - 1;
        queue_.push_back(std::move(piece));
        lock.unlock();
        queued_.notify_one();
    }

    // Joins the pieces read so far that follow the ones joined already; the workers join as they
    // finish, one at a time.
    void joinReady() {
        std::lock_guard joining(joinMutex_);
        for (;;) {
            Result result;
            {
                std::lock_guard lock(mutex_);
                if (nextJoin_ == results_.size() || !results_[nextJoin_].part)
                    return;
                result = std::move(results_[nextJoin_]);
                results_[nextJoin_].part.reset();
                ++nextJoin_;
            }
            room_.notify_all();
            join(*result.kind, *result.part);
        }
    }

    void join(const ListKind& kind, Library& part) {
        if (kind.key == "details") {
            while (!part.details.empty()) {
                const std::size_t before = joined_.details.size();
                // In the order of the file, which is that of the ids: each lands at the end.
                joined_.details.insert(joined_.details.end(), part.details.extract(part.details.begin()));
                if (joined_.details.size() == before)
                    throw GiveUp{}; // an id named twice; the plain reader says so
            }
            return;
        }
        if (kind.key == "disabledPlugins") {
            if (!part.disabledPlugins)
                throw GiveUp{};
            auto& into =
                joined_.disabledPlugins ? *joined_.disabledPlugins : joined_.disabledPlugins.emplace();
            into.insert(into.end(), std::make_move_iterator(part.disabledPlugins->begin()),
                        std::make_move_iterator(part.disabledPlugins->end()));
            return;
        }
        joined_.plugins.insert(joined_.plugins.end(), std::make_move_iterator(part.plugins.begin()),
                               std::make_move_iterator(part.plugins.end()));
    }

    // Hands the joined records of a carved list to the skeleton, whose list is empty.
    void fill(Library& library, const ListKind& kind) {
        if (kind.key == "details") {
            if (!library.details.empty())
                throw GiveUp{};
            library.details.swap(joined_.details);
        } else if (kind.key == "disabledPlugins") {
            if (!library.disabledPlugins || !library.disabledPlugins->empty())
                throw GiveUp{};
            if (joined_.disabledPlugins)
                library.disabledPlugins->swap(*joined_.disabledPlugins);
        } else {
            if (!library.plugins.empty())
                throw GiveUp{};
            library.plugins.swap(joined_.plugins);
        }
    }

    // Cuts the file into the skeleton and the pieces of its lists, reading it a piece at a time.
    void split() {
        files::PieceReader reader(file_);
        std::string data;
        std::size_t at = 0;
        bool finished = false;
        const auto more = [&] {
            data.erase(0, at);
            at = 0;
            const std::size_t had = data.size();
            data.resize(had + readSize);
            const std::size_t n = reader.read(data.data() + had, readSize);
            data.resize(had + n);
            finished = n == 0;
            return n > 0;
        };

        const ListKind* list = nullptr; // the list being carved
        Piece piece;
        const auto startPiece = [&] {
            piece = Piece{};
            piece.kind = list;
            {
                std::lock_guard lock(mutex_);
                if (!spare_.empty()) {
                    piece.text = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            piece.text.reserve(chunkSize_ + chunkSize_ / 4);
            piece.text.append(list->prefix);
        };
        const auto endPiece = [&] {
            piece.text.append(list->suffix);
            dispatch(std::move(piece));
        };
        bool firstLine = true;

        for (;;) {
            if (failed_)
                throw GiveUp{};
            if (!list) {
                const std::size_t lineEnd = data.find('\n', at);
                if (lineEnd == std::string::npos && !finished) {
                    if (data.size() - at > skeletonLimit)
                        throw GiveUp{};
                    more();
                    continue;
                }
                const std::size_t stop = lineEnd == std::string::npos ? data.size() : lineEnd + 1;
                const std::string_view line(data.data() + at,
                                            (lineEnd == std::string::npos ? data.size() : lineEnd) - at);
                // The written form opens the document on a line of its own; anything else is read whole.
                if (firstLine && line != "{")
                    throw GiveUp{};
                firstLine = false;
                const std::size_t lineAt = skeleton_.size();
                skeleton_.append(data, at, stop - at);
                if (skeleton_.size() > skeletonLimit)
                    throw GiveUp{};
                at = stop;
                for (const auto& kind : listKinds) {
                    if (line == kind.line && lineEnd != std::string::npos) {
                        list = &kind;
                        carves_.push_back(Carve{&kind, lineAt});
                        startPiece();
                        break;
                    }
                }
                if (lineEnd == std::string::npos)
                    return; // the end of the file
                continue;
            }

            const std::string_view text(data.data() + at, data.size() - at);
            const std::size_t content = piece.text.size() - list->prefix.size();
            std::size_t cut = std::string_view::npos;
            if (content + text.size() >= chunkSize_)
                cut = findIn(text, list->cut, chunkSize_ > content ? chunkSize_ - content : 0);
            const std::size_t closer = findIn(text.substr(0, cut), list->closer, 0);
            if (cut != std::string_view::npos && closer == std::string_view::npos) {
                piece.text.append(text.substr(0, cut));
                // A piece of records, never one of blanks between two commas.
                if (piece.text.size() == list->prefix.size() || isBlank(piece.text.back()))
                    throw GiveUp{};
                endPiece();
                startPiece();
                at += cut + 2; // past the comma and the line break
                continue;
            }
            if (closer != std::string_view::npos) {
                piece.text.append(text.substr(0, closer + 1));
                endPiece();
                list = nullptr;
                at += closer + 1;
                continue;
            }
            if (finished)
                throw GiveUp{}; // a list that never closes
            // Keep what may be the start of a closer or a cut for the next read.
            const std::size_t keep = std::min(text.size(), longestPattern - 1);
            piece.text.append(text.substr(0, text.size() - keep));
            at += text.size() - keep;
            more();
        }
    }
};

unsigned workersFor(const LibraryFileDecoder::Options& options) {
    if (options.workers != 0)
        return options.workers;
    return std::min(6u, std::thread::hardware_concurrency());
}

} // namespace

std::optional<Library> LibraryFileDecoder::decodeInParallel(const fs::path& file, const Options& options) {
    const unsigned workers = workersFor(options);
    if (workers < 2)
        return std::nullopt;
    try {
        ParallelRead read(file, options, workers);
        return read.run();
    } catch (...) {
        return std::nullopt;
    }
}

Library LibraryFileDecoder::decode(const fs::path& file) {
    return decode(file, Options{});
}

Library LibraryFileDecoder::decode(const fs::path& file, const Options& options) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    // A small file is read sooner than threads start.
    if (!error && size >= 2 * options.chunkSize) {
        if (auto library = decodeInParallel(file, options))
            return std::move(*library);
    }
    files::PieceReader reader(file);
    return Library::decode([&](char* buffer, std::size_t n) { return reader.read(buffer, n); });
}

Library LibraryFile::decodeFile(const fs::path& file) {
    return LibraryFileDecoder::decode(file);
}

} // namespace qel
