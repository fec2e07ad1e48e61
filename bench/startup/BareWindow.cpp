// The baseline of the start-up benchmark: the least a Qt program does to show a picture
// in a frameless window. It links Qt Widgets only. A picture named name@2x.png is one for
// a screen of twice the density, shown at half its size in units.
//
//   bench_bare_window PICTURE [QT-OPTIONS]
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

namespace {
class PictureWindow : public QWidget {
public:
    explicit PictureWindow(const QPixmap& picture)
        : QWidget(nullptr, Qt::FramelessWindowHint), m_picture(picture) {
        resize(m_picture.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_picture); }

private:
    QPixmap m_picture;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    QPixmap picture(file);
    if (picture.isNull()) return 1;
    const QRegularExpressionMatch density =
        QRegularExpression(QStringLiteral("@(\\d)x\\.[^.]*$")).match(file);
    if (density.hasMatch()) picture.setDevicePixelRatio(density.captured(1).toInt());
    PictureWindow window(picture);
    window.show();
    return QApplication::exec();
}
