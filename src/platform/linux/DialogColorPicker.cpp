#include "platform/linux/DialogColorPicker.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <utility>

namespace xdg {

DialogColorPicker::~DialogColorPicker() {
    // Widgets go only while the application still exists; at exit the
    // application is gone before this picker, and the window with it.
    if (QCoreApplication::instance())
        delete m_dialog.data();
}

QColorDialog* DialogColorPicker::dialog() {
    if (m_dialog)
        return m_dialog;
    auto* d = new QColorDialog;
    d->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
    d->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QObject::connect(d, &QColorDialog::currentColorChanged, d, [this](const QColor& color) {
        if (!m_quiet && m_changed)
            m_changed(color);
    });
    QObject::connect(d, &QDialog::finished, d, [this](int) {
        m_changed = {};
        if (Closed closed = std::exchange(m_closed, {}))
            closed();
    });
    m_dialog = d;
    return d;
}

void DialogColorPicker::link(const std::optional<QColor>& initial, Changed changed, Closed closed) {
    QColorDialog* d = dialog();
    // Detached while the starting colour is set, so that nothing is written.
    m_changed = {};
    m_closed = {};
    if (initial) {
        m_quiet = true;
        d->setCurrentColor(*initial);
        m_quiet = false;
    }
    m_changed = std::move(changed);
    m_closed = std::move(closed);
    d->show();
    d->raise();
    d->activateWindow();
}

void DialogColorPicker::unlink() {
    m_changed = {};
    m_closed = {};
}

bool DialogColorPicker::isOpen() const {
    return m_dialog && m_dialog->isVisible();
}

} // namespace xdg
