// Shows one window on the X display with plain labels, for the X11 window list, capture and text
// recognition tests: XWindowHelper <title> <label>... It prints "ready" once the window is painted and
// stays until it is ended.
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>

namespace {

class LabelWindow : public QRasterWindow {
public:
    explicit LabelWindow(QStringList labels) : labels_(std::move(labels)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        QFont font("DejaVu Sans");
        font.setPixelSize(28);
        painter.setFont(font);
        painter.setPen(Qt::black);
        int y = 50;
        for (const auto& label : labels_) {
            painter.drawText(30, y, label);
            y += 60;
        }
        if (!announced_) {
            announced_ = true;
            // After this paint reaches the server.
            QTimer::singleShot(200, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
    }

private:
    QStringList labels_;
    bool announced_ = false;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    LabelWindow window(args.mid(2));
    window.setTitle(args[1]);
    window.setGeometry(40, 60, 600, 60 * int(args.size() - 2) + 40);
    window.show();
    return app.exec();
}
