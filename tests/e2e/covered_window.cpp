// A program with two windows, as the launcher has while an application it
// opened is starting: a managed one ("Covered") and, over it, one of its own
// drawing that no window manager manages (override-redirect). Prints
// "windows <managed id> <override-redirect id>" once it has shown both.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget managed;
    managed.setWindowTitle(QStringLiteral("Covered"));
    managed.setGeometry(400, 300, 400, 300);
    QWidget over(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                              Qt::WindowDoesNotAcceptFocus);
    over.setAttribute(Qt::WA_ShowWithoutActivating);
    over.setGeometry(500, 350, 200, 200);
    managed.show();
    over.show();
    std::printf("windows %llu %llu\n", static_cast<unsigned long long>(managed.winId()),
                static_cast<unsigned long long>(over.winId()));
    std::fflush(stdout);
    return app.exec();
}
