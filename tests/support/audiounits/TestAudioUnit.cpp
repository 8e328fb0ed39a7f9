// A test Audio Unit of our own format, built once per behaviour (QEL_TEST_UNIT_BEHAVIOUR).
//
// - normal: paints a known picture, a dark backdrop with the marker colour at the marker rectangle.
// - dialog: the same, and opens a licence window that closes itself 7 s later, during the
//   helper's dialog wait.
// - hang: never answers the request for its view.
// - crash: aborts when its view is drawn.
// - blank: paints its view in one flat shade.
// - noview: has no view of its own.
// - generic: has no view of its own but three parameters, for Apple's generic view.
// - refuse: refuses to be instantiated.
// - sized: the normal picture on a view whose frame and fitting size come from the environment
//   (QEL_TEST_UNIT_FRAME and QEL_TEST_UNIT_FITTING, "WIDTHxHEIGHT").

#include "Platform/AudioComponentPlugIn.h"
#include "support/audiounits/TestAudioUnitPicture.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view behaviour = QEL_TEST_UNIT_BEHAVIOUR;

QSize sizeFrom(const char* variable, QSize otherwise) {
    const char* text = std::getenv(variable);
    int width = 0, height = 0;
    if (behaviour != "sized" || !text || std::sscanf(text, "%dx%d", &width, &height) != 2)
        return otherwise;
    return {width, height};
}

class TestView final : public QWidget {
public:
    TestView() { resize(sizeFrom("QEL_TEST_UNIT_FRAME", qel::test::TestAudioUnitPicture::size)); }
    QSize sizeHint() const override { return sizeFrom("QEL_TEST_UNIT_FITTING", QWidget::sizeHint()); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (behaviour == "crash")
            std::abort();
        QPainter painter(this);
        if (behaviour == "blank") {
            painter.fillRect(rect(), QColor(60, 60, 60));
            return;
        }
        qel::test::TestAudioUnitPicture::paint(painter);
    }
};

struct Instance {
    int parameters = behaviour == "generic" ? 3 : 0;
};

void* instantiate(const QELAudioComponentDescription*, char* error, size_t errorSize) {
    if (behaviour == "refuse") {
        std::strncpy(error, "Lizenz nicht gefunden", errorSize - 1);
        return nullptr;
    }
    return new Instance;
}

void* requestView(void*) {
    if (behaviour == "hang")
        for (;;)
            ::pause();
    if (behaviour == "noview" || behaviour == "generic")
        return nullptr;
    if (behaviour == "dialog") {
        auto* dialog = new QWidget(nullptr, Qt::Window);
        dialog->setWindowTitle("Lizenz aktivieren");
        dialog->resize(260, 120);
        dialog->show();
        QTimer::singleShot(7000, dialog, [dialog] { dialog->close(); });
    }
    return static_cast<QWidget*>(new TestView);
}

uint32_t parameterCount(void* instance) {
    return static_cast<uint32_t>(static_cast<Instance*>(instance)->parameters);
}

int parameter(void* instance, uint32_t index, QELAudioUnitParameter* out) {
    static const char* const names[] = {"Gain", "Frequency", "Resonance"};
    if (index >= parameterCount(instance))
        return 0;
    *out = {names[index], 0.25f * float(index + 1), 0.0f, 1.0f};
    return 1;
}

void dispose(void* instance) {
    delete static_cast<Instance*>(instance);
}

const QELAudioUnitInterface unit{
    QEL_AUDIO_UNIT_INTERFACE_VERSION, instantiate, requestView, parameterCount, parameter, dispose};

} // namespace

extern "C" __attribute__((visibility("default"))) const QELAudioUnitInterface*
QELTestUnitFactory(const QELAudioComponentDescription*) {
    return &unit;
}
