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
    // Installs the handlers; the destructor puts the earlier ones back, unless they were installed
    // before with `installForProcess`.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Installs the handlers for the rest of the process, before anything slow runs: a signal that
    // comes while the program starts or finishes its writes waits in the socket pair instead of
    // ending the program, and is read once an object of this class listens.
    static void installForProcess();

signals:
    // On the UI thread, with the number of the signal that arrived.
    void received(int signal);

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    bool installed_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace qel
