#pragma once
// SIGTERM and SIGINT end the windowed application the ordinary way: the handler only writes a byte
// into a socket pair, and the event loop reads it and quits, so the library writes are finished
// before the process ends.

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace qel {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the destructor puts the earlier ones back.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // On the UI thread, with the number of the signal that arrived.
    void received(int signal);

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace qel
