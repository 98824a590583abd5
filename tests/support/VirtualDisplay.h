#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace test {

// A private Xvfb server for tests and benchmarks that speak X. Xvfb prints
// its display number once it accepts connections; `display` stays empty when
// Xvfb is not installed or did not start.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const QString& screen) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-noreset")});
        while (m_xvfb.waitForReadyRead(10000) && !m_xvfb.canReadLine()) {
        }
        const QByteArray number = m_xvfb.readLine().trimmed();
        if (!number.isEmpty())
            display = ":" + number;
    }
    ~VirtualDisplay() {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(5000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    QByteArray display;

private:
    QProcess m_xvfb;
};

} // namespace test
