// Another program for the end-to-end tests to drop files on: a window titled
// "Drop target" that takes any drop of addresses as a copy and prints each
// one as "dropped <address>"; "over" says a drag is over it and may drop.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cstdio>

namespace {

class DropTarget final : public QWidget {
public:
    DropTarget() {
        setWindowTitle(QStringLiteral("Drop target"));
        setAcceptDrops(true);
        resize(300, 300);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        std::printf("over\n");
        std::fflush(stdout);
    }
    void dropEvent(QDropEvent* event) override {
        const QList<QUrl> urls = event->mimeData()->urls();
        for (const QUrl& url : urls)
            std::printf("dropped %s\n", qPrintable(url.toString()));
        if (urls.isEmpty())
            std::printf("dropped no address among %s\n",
                        qPrintable(event->mimeData()->formats().join(QLatin1Char(' '))));
        std::fflush(stdout);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DropTarget target;
    target.move(20, 20);
    target.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
