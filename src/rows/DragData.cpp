#include "rows/DragData.h"

#include <QMimeData>
#include <QStringDecoder>
#include <optional>

namespace dragdata {

namespace {

// Text of exactly valid UTF-8, else nothing.
std::optional<QString> strictUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void addUrl(std::vector<QUrl>& out, QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    QUrl url(trimmed.toString());
    if (url.isValid() && !url.isRelative())
        out.push_back(std::move(url));
}

} // namespace

namespace {

// The addresses of a uri list, or nothing when it is too large to take.
std::optional<std::vector<QUrl>> readUriList(const QByteArray& bytes) {
    if (bytes.size() > maxListBytes)
        return std::nullopt;
    std::vector<QUrl> out;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line(bytes.constData() + start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && !line.startsWith('#'))
            if (const auto text = strictUtf8(line))
                addUrl(out, *text);
        if (out.size() > size_t(maxEntries))
            return std::nullopt;
        start = end + 1;
    }
    return out;
}

} // namespace

std::vector<QUrl> fromUriList(const QByteArray& bytes) {
    return readUriList(bytes).value_or(std::vector<QUrl>());
}

std::vector<QUrl> fromMozUrl(const QByteArray& bytes) {
    // Two bytes a character: the same text as a uri list of the largest size.
    if (bytes.size() > 2 * maxListBytes + 2)
        return {};
    QByteArrayView data(bytes);
    if (data.size() % 2)
        data.chop(1);
    bool bigEndian = false;
    if (data.size() >= 2) {
        const auto b0 = uchar(data[0]), b1 = uchar(data[1]);
        if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
            bigEndian = b0 == 0xFE;
            data = data.sliced(2);
        }
    }
    QString text(data.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto lo = uchar(data[2 * i + (bigEndian ? 1 : 0)]);
        const auto hi = uchar(data[2 * i + (bigEndian ? 0 : 1)]);
        text[i] = QChar(char16_t(lo | (hi << 8)));
    }
    std::vector<QUrl> out;
    qsizetype start = 0;
    for (bool address = true; start <= text.size(); address = !address) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (address) {
            QStringView line = QStringView(text).sliced(start, end - start);
            // Lone surrogates would not make a sound address.
            if (line.isValidUtf16())
                addUrl(out, line);
            if (out.size() > size_t(maxEntries))
                return {};
        }
        start = end + 1;
    }
    return out;
}

std::vector<QUrl> fromNetscapeUrl(const QByteArray& bytes) {
    qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        end = bytes.size();
    std::vector<QUrl> out;
    if (const auto text = strictUtf8(QByteArrayView(bytes.constData(), end)))
        addUrl(out, *text);
    return out;
}

std::optional<std::vector<QUrl>> offeredUrls(const QMimeData& data) {
    if (data.hasFormat(uriListType)) {
        // Too much is refused for the whole drag: its other kinds name the
        // same items.
        auto found = readUriList(data.data(uriListType));
        if (!found || !found->empty())
            return found;
    }
    if (data.hasFormat(mozUrlType))
        if (auto found = fromMozUrl(data.data(mozUrlType)); !found.empty())
            return found;
    if (data.hasFormat(netscapeUrlType))
        return fromNetscapeUrl(data.data(netscapeUrlType));
    return std::vector<QUrl>();
}

std::vector<QUrl> urls(const QMimeData& data) {
    return offeredUrls(data).value_or(std::vector<QUrl>());
}

QString localPath(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    // The name's bytes must be UTF-8: a path that cannot be shown right is
    // left out rather than stored with replacement characters.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const auto path = strictUtf8(QByteArray::fromPercentEncoding(encoded));
    if (!path || path->isEmpty() || !path->startsWith(u'/') || path->contains(QChar(0)))
        return {};
    return *path;
}

} // namespace dragdata
