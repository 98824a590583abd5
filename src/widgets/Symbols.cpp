/*
 * Turns a symbol name into an icon. symbolIcon first translates the name into a desktop theme's
 * name and asks the theme; if the theme has no such icon, three symbols fall back to drawings made
 * here, and the others give a null icon. A new symbol therefore needs an entry in the name table,
 * and a drawn one also needs a branch in draw and its name in isDrawn.
 */
#include "widgets/Symbols.h"

#include "widgets/DrawnIcon.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QtMath>

namespace {

// Draws a symbol at whatever size and scale is asked, in the text colour.
class DrawnSymbol final : public DrawnIconEngine {
public:
    // The design square is 16 units wide, so the coordinates in draw run from 0 to 16 with the
    // centre at (8, 8).
    explicit DrawnSymbol(QString symbol) : DrawnIconEngine(16), m_symbol(std::move(symbol)) {}
    // QIcon clones its engine when a shared icon is about to be changed; the symbol name is all
    // the state a copy needs.
    QIconEngine* clone() const override { return new DrawnSymbol(m_symbol); }

private:
    void draw(QPainter& p, QIcon::Mode mode) override {
        // Read at each drawing, so an icon made earlier takes on a changed palette the next time
        // it is painted.
        QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
        if (mode == QIcon::Disabled)
            ink.setAlphaF(0.4f);
        // The width is in design units and scales with the icon: at 32 pixels the factor is 2 and
        // the stroke 3.2 pixels wide.
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (m_symbol == QLatin1String("magnifyingglass")) {
            // The lens reaches about (9.7, 9.7) on the diagonal, so the handle starting at (10,
            // 10) joins its stroke without a gap.
            p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
            p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        } else if (m_symbol == QLatin1String("plus")) {
            p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
            p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        } else if (m_symbol == QLatin1String("gearshape")) {
            // Eight teeth, 45 degrees apart, run from radius 5 to radius 7. For i = 1 that is from
            // about (11.5, 11.5) to (12.9, 12.9).
            for (int i = 0; i < 8; ++i) {
                const double a = qDegreesToRadians(i * 45.0);
                const QPointF dir(std::cos(a), std::sin(a));
                p.drawLine(QPointF(8, 8) + dir * 5.0, QPointF(8, 8) + dir * 7.0);
            }
            // Radius 5 is where the teeth begin, so the ring joins them; the smaller circle is the
            // hub.
            p.drawEllipse(QPointF(8, 8), 5, 5);
            p.drawEllipse(QPointF(8, 8), 2, 2);
        }
    }

    QString m_symbol;
};

// Must name the same symbols as the branches of draw: a name listed here without a branch would
// give an icon that paints nothing.
bool isDrawn(const QString& symbol) {
    return symbol == QLatin1String("magnifyingglass") || symbol == QLatin1String("plus") ||
           symbol == QLatin1String("gearshape");
}

// The freedesktop icon names that stand for the system symbols.
QString themeName(const QString& symbol) {
    // Built on the first call and kept for later ones. Several symbols may share one theme icon,
    // as the two side-by-side splits do, but each key may stand here once.
    static const QHash<QString, QString> names{
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        // A gear: "preferences-system" is drawn as crossed tools by common themes.
        {QStringLiteral("gearshape"), QStringLiteral("emblem-system")},
        {QStringLiteral("paintpalette"), QStringLiteral("color-select")},
        {QStringLiteral("pencil"), QStringLiteral("edit-rename")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("view-list-icons")},
        {QStringLiteral("rectangle.compress.vertical"), QStringLiteral("zoom-out")},
        {QStringLiteral("rectangle.expand.vertical"), QStringLiteral("zoom-in")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("format-justify-fill")},
        {QStringLiteral("dock.rectangle"), QStringLiteral("user-desktop")},
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("rectangle.split.1x2"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("rectangle"), QStringLiteral("view-restore")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-hidden")},
        {QStringLiteral("sidebar.left"), QStringLiteral("view-left-new")},
        {QStringLiteral("sidebar.right"), QStringLiteral("view-right-new")},
        {QStringLiteral("pin"), QStringLiteral("window-pin")},
        {QStringLiteral("rectangle.grid.1x2"), QStringLiteral("view-list-details")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
        {QStringLiteral("arrow.uturn.forward"), QStringLiteral("edit-redo")},
        {QStringLiteral("paintbrush"), QStringLiteral("preferences-desktop-theme")},
        {QStringLiteral("drop"), QStringLiteral("preferences-desktop-color")},
        {QStringLiteral("square.fill"), QStringLiteral("format-fill-color")},
        {QStringLiteral("square.resize"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("arrow.up.and.down"), QStringLiteral("object-flip-vertical")},
        {QStringLiteral("face.smiling"), QStringLiteral("face-smile")},
        {QStringLiteral("arrow.left.and.right"), QStringLiteral("object-flip-horizontal")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("arrow.left.and.right.square"), QStringLiteral("transform-scale")},
        {QStringLiteral("clock"), QStringLiteral("document-open-recent")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("eye"), QStringLiteral("view-visible")},
        {QStringLiteral("arrow.up.to.line"), QStringLiteral("go-top")},
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("go-bottom")},
        {QStringLiteral("textformat.size"), QStringLiteral("format-font-size-more")},
        {QStringLiteral("externaldrive"), QStringLiteral("drive-harddisk")},
    };
    // An unknown symbol gives an empty string, which symbolIcon answers with a null icon.
    return names.value(symbol);
}

} // namespace

QIcon symbolIcon(const QString& symbol) {
    // This lookup comes before the drawn fallback, so even a drawn symbol needs a theme name to
    // get that far.
    const QString name = themeName(symbol);
    if (name.isEmpty())
        return {};
    const QIcon themed = QIcon::fromTheme(name);
    // A themed icon wins over the drawing. For a symbol without a drawing the theme's answer is
    // returned even when it is null, so callers must expect an icon that shows nothing.
    if (!themed.isNull() || !isDrawn(symbol))
        return themed;
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new DrawnSymbol(symbol));
}
