#include "search/Locator.h"

#include "platform/Process.h"
#include "search/FileIndexStore.h"
#include "search/PathRules.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QStringDecoder>
#include <sys/stat.h>

namespace locator {

QString program() {
    for (const char* name : {"plocate", "locate"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QStringList arguments(const QString& program, const QStringList& words) {
    QStringList args{QStringLiteral("-i"), QStringLiteral("-b"), QStringLiteral("-0"),
                     QStringLiteral("-l"), QString::number(maxPaths)};
    // plocate wants every word; locate must be told.
    if (!program.endsWith(QStringLiteral("/plocate")) && program != u"plocate")
        args << QStringLiteral("-A");
    args << QStringLiteral("--");
    for (const QString& word : words) {
        if (!word.contains(u'?') && !word.contains(u'[') && !word.contains(u']')) {
            args << word;
            continue;
        }
        // A glob must match the whole name: look for the word anywhere, its
        // glob characters bracketed so that they stand for themselves.
        QString pattern = QStringLiteral("*");
        for (const QChar c : word) {
            if (c == u'?' || c == u'[' || c == u']')
                pattern += u'[' + QString(c) + u']';
            else
                pattern += c;
        }
        args << pattern + u'*';
    }
    return args;
}

QStringList paths(const QByteArray& output, bool truncated) {
    QStringList found;
    QList<QByteArrayView> pieces;
    qsizetype start = 0;
    while (start < output.size()) {
        qsizetype end = output.indexOf('\0', start);
        if (end < 0) {
            if (truncated)
                break; // cut off
            end = output.size();
        }
        pieces.append(QByteArrayView(output).sliced(start, end - start));
        start = end + 1;
    }
    for (const QByteArrayView piece : pieces) {
        if (found.size() >= maxPaths)
            break;
        if (!piece.startsWith('/'))
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString path = decoder.decode(piece);
        if (decoder.hasError())
            continue;
        found.append(path);
    }
    return found;
}

bool isKind(const platform::Places& places, const QString& path, FindKind kind) {
    // The locator's database may be older than the disk: a path that names
    // nothing any more is no answer.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (kind == FindKind::any)
        return true;
    const bool folder = S_ISDIR(st.st_mode) &&
                        !fileindex::isPackageName(places, path.sliced(path.lastIndexOf(u'/') + 1));
    return (kind == FindKind::folders) == folder;
}

std::optional<QStringList> search(const platform::Places& places, const QStringList& words,
                                  FindKind kind) {
    const QString tool = program();
    if (tool.isEmpty())
        return std::nullopt;
    const platform::CapturedTool run =
        platform::runToolCapturing(tool, arguments(tool, words), timeoutSeconds, maxBytes);
    if (!run.result.started)
        return std::nullopt;
    QStringList kept;
    for (const QString& path : paths(run.output, run.truncated)) {
        if (pathrules::isUsefulSpotlightResult(places, path) && isKind(places, path, kind))
            kept.append(path);
    }
    return kept;
}

namespace {

// The last look and when it was made; a look begun before the last
// `forgetLook` is not kept.
QMutex lookLock;
std::optional<Availability> looked;
QElapsedTimer lookedAt;
quint64 forgotten = 0;

} // namespace

Availability lookAgain() {
    quint64 begun = 0;
    {
        QMutexLocker locked(&lookLock);
        begun = forgotten;
    }
    Availability found = Availability::absent;
    const QString tool = program();
    if (!tool.isEmpty()) {
        // Asked for a count, a locator that reads its database prints one;
        // without a database it prints nothing (and says why on its error
        // output), where a search that matches nothing would print nothing too.
        const platform::CapturedTool run = platform::runToolCapturing(
            tool,
            {QStringLiteral("-c"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("--"),
             QStringLiteral("quillomar")},
            timeoutSeconds, 64);
        bool counted = false;
        run.output.trimmed().toLongLong(&counted);
        found = run.result.started && counted ? Availability::ready : Availability::noDatabase;
    }
    QMutexLocker locked(&lookLock);
    if (begun == forgotten) {
        looked = found;
        lookedAt.start();
    }
    return found;
}

std::optional<Availability> lastLook() {
    QMutexLocker locked(&lookLock);
    return looked;
}

Availability current() {
    {
        QMutexLocker locked(&lookLock);
        if (looked && lookedAt.isValid() && lookedAt.elapsed() < qint64(lookLifetime * 1000))
            return *looked;
    }
    return lookAgain();
}

bool seemsUsable() {
    if (const std::optional<Availability> look = lastLook())
        return *look == Availability::ready;
    return !program().isEmpty();
}

void forgetLook() {
    QMutexLocker locked(&lookLock);
    looked.reset();
    lookedAt.invalidate();
    ++forgotten;
}

} // namespace locator
