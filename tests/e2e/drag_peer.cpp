// Another program for the end-to-end tests to drag things from, the way a
// file manager or a browser does. Each argument NAME=KIND[:VALUE] makes one
// window titled NAME; a left press and a move in it start a real drag of what
// it holds:
//     file:PATH    the file's address (text/uri-list), copy or link
//     text:TEXT    plain text, copy or link
//     nothing      no drag at all: the press and the moves are all it gets
// Every line it prints starts with the window's name:
//     NAME window <X window id>     once the window is shown
//     NAME pressed                  a left press came
//     NAME dragging                 the drag is under way: the display knows
//                                   this program owns the drag
//     NAME action <copy|link|move|ignore>
//                                   what the window under the pointer would
//                                   take, each time that changes
//     NAME dropped <copy|link|move|ignored>
//                                   how the drag ended
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <xcb/xcb.h>

namespace {

void say(const QString& name, const QString& what) {
    std::printf("%s %s\n", qPrintable(name), qPrintable(what));
    std::fflush(stdout);
}

QString actionName(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return QStringLiteral("copy");
    case Qt::LinkAction:
        return QStringLiteral("link");
    case Qt::MoveAction:
        return QStringLiteral("move");
    default:
        return QStringLiteral("ignore");
    }
}

// Whether this program owns the drag selection, asked of the server: the
// answer also means every request sent before it has been carried out, so
// a watcher of the display has seen the drag begin.
bool ownsDragSelection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* c = x11->connection();
    const char name[] = "XdndSelection";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool ours = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return ours;
}

class Source final : public QWidget {
public:
    Source(QString name, QString kind, QString value)
        : m_name(std::move(name)), m_kind(std::move(kind)), m_value(std::move(value)) {
        setWindowTitle(m_name);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(m_name + u'\n' + m_kind, this));
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        m_held = true;
        say(m_name, QStringLiteral("pressed"));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_held = false; }
    // As a file manager does, the drag begins once the pointer moves with the
    // button down; here at the first move, so a test can tell the panel's
    // own drag threshold apart from ours.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_held || !(event->buttons() & Qt::LeftButton) || m_kind == QLatin1String("nothing"))
            return;
        m_held = false;
        auto* data = new QMimeData;
        if (m_kind == QLatin1String("file"))
            data->setUrls({QUrl::fromLocalFile(m_value)});
        else
            data->setText(m_value);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            say(m_name, QStringLiteral("action ") + actionName(action));
        });
        // Runs inside the drag's own loop, once the drag has begun.
        QTimer::singleShot(0, this, [this] {
            say(m_name, ownsDragSelection() ? QStringLiteral("dragging")
                                            : QStringLiteral("dragging without the selection"));
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        say(m_name, QStringLiteral("dropped ") +
                        (done == Qt::IgnoreAction ? QStringLiteral("ignored") : actionName(done)));
    }

private:
    QString m_name;
    QString m_kind;
    QString m_value;
    bool m_held = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::list<Source> sources;
    int column = 0;
    for (const QString& arg : app.arguments().mid(1)) {
        const qsizetype eq = arg.indexOf(u'=');
        const qsizetype colon = arg.indexOf(u':', eq);
        if (eq <= 0) {
            std::fprintf(stderr, "usage: drag_peer NAME=file:PATH|NAME=text:TEXT|NAME=nothing\n");
            return 2;
        }
        const QString kind = arg.mid(eq + 1, colon < 0 ? -1 : colon - eq - 1);
        Source& source =
            sources.emplace_back(arg.left(eq), kind, colon < 0 ? QString() : arg.mid(colon + 1));
        source.move(0, column++ * 150);
        source.show();
        say(arg.left(eq), QStringLiteral("window %1").arg(source.winId()));
    }
    return QApplication::exec();
}
