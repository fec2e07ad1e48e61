// The baseline of the start-up benchmark: the least a Qt program does to show a picture
// in a frameless window. It links Qt Widgets only.
//
//   bench_bare_window PICTURE [QT-OPTIONS]
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {
class PictureWindow : public QWidget {
public:
    explicit PictureWindow(const QPixmap& picture)
        : QWidget(nullptr, Qt::FramelessWindowHint), m_picture(picture) {
        resize(m_picture.size());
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
    const QPixmap picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) return 1;
    PictureWindow window(picture);
    window.show();
    return QApplication::exec();
}
