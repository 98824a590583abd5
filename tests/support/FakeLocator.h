#pragma once

#include "search/Locator.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace test {

// A locator ("plocate") of the test's own on PATH while it lives: a shell
// script whose body the test gives; it sees the arguments as "$@" and may
// write them to `arguments`. Without a body, PATH holds no locator at all.
// Asked for a count ("-c"), it gives one as a locator with its database does,
// or, `withDatabase` false, nothing, as one without.
class FakeLocator {
public:
    explicit FakeLocator(const QByteArray& body = {}, const char* name = "plocate",
                         bool withDatabase = true)
        : m_path(qgetenv("PATH")) {
        const QString bin = env().home + QStringLiteral("/.fake-bin");
        QDir().mkpath(bin);
        if (!body.isNull()) {
            QFile script(bin + u'/' + QLatin1String(name));
            script.open(QIODevice::WriteOnly | QIODevice::Truncate);
            script.write("#!/bin/sh\nif [ \"$1\" = -c ]; then " +
                         QByteArray(withDatabase ? "echo 0; exit 0" : "exit 1") + "; fi\n" + body +
                         "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            m_script = script.fileName();
            arguments = bin + QStringLiteral("/arguments");
        }
        // That folder alone: no installed locator is seen. Scripts name the
        // programs they run by their whole path.
        qputenv("PATH", QFile::encodeName(bin));
        locator::forgetLook();
    }
    // The script goes with it: a later locator-less one must find none.
    ~FakeLocator() {
        if (!m_script.isEmpty())
            QFile::remove(m_script);
        qputenv("PATH", m_path);
        locator::forgetLook();
    }
    FakeLocator(const FakeLocator&) = delete;
    FakeLocator& operator=(const FakeLocator&) = delete;

    QString arguments; // where a script may write what it was given

private:
    QByteArray m_path;
    QString m_script;
};

} // namespace test
