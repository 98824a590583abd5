/*
 * Turns downloaded bytes into a picture or text, and decides whether a host name may become a file
 * name or be sent to a public favicon service. The functions don't call one another.
 * SiteIconSearch reads pages through pageText, runs decode on a worker thread and consults
 * mayAskService before it builds the service's URL.
 */
#include "tiles/SiteIcons.h"

#include "platform/ImageLimits.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringDecoder>

namespace siteicons {

std::optional<SiteIcon> decode(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > maxIconBytes)
        return std::nullopt;
    platform::images::limitAllocations();
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Checked before the sizes of an ICO's pictures are asked, which decodes their headers.
    if (!platform::images::chunksFit(buffer))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    // An ICO holds several sizes: take the largest.
    if (reader.format() == "ico" && reader.imageCount() > 1) {
        // Stays -1 when no picture has a valid size, which refuses the file; equal areas keep the
        // earlier picture.
        int best = -1;
        qint64 bestArea = 0;
        const int count = std::min(reader.imageCount(), 64);
        for (int i = 0; i < count; ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QSize size = reader.size();
            const qint64 area = qint64(size.width()) * size.height();
            if (size.isValid() && area > bestArea) {
                best = i;
                bestArea = area;
            }
        }
        // The scan leaves the reader at the last picture visited, so it must jump back before the
        // size is read below.
        if (best < 0 || !reader.jumpToImage(best))
            return std::nullopt;
    }
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return std::nullopt;
    const int side = platform::images::maxIconSide;
    QImage image = platform::images::readScaled(reader, plateSide, side, qint64(side) * side);
    if (image.isNull() || image.width() <= 0)
        return std::nullopt;
    // The width before scaling: a 512-pixel picture ranks as 512, whatever size its image was
    // reduced to.
    return SiteIcon{std::move(image), declared.width()};
}

QString pageText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // One bad sequence sends the whole page here; Latin-1 has a character for every byte, so ASCII
    // markup stays readable.
    return QString::fromLatin1(bytes);
}

std::optional<QString> fileNameFor(const QString& key) {
    if (key.isEmpty() || key.size() > 253)
        return std::nullopt;
    const QByteArray ascii = QUrl::toAce(key);
    // The length is checked again because the ASCII form can be longer: "münchen.de" becomes
    // "xn--mnchen-3ya.de".
    if (ascii.isEmpty() || ascii.size() > 253 || ascii.startsWith('.') || ascii.contains(".."))
        return std::nullopt;
    for (const char c : ascii) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok)
            return std::nullopt;
    }
    return QString::fromLatin1(ascii) + QStringLiteral(".png");
}

bool mayAskService(const QString& host) {
    QString name = host.toLower();
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.startsWith(u'[') || !QHostAddress(name).isNull())
        return false;
    // An address in any of the forms the resolver takes ("10.1", "0x7f.1").
    static const QRegularExpression numeric(QStringLiteral("^[0-9a-fx.]+$"));
    const QStringList labels = name.split(u'.');
    // Empty labels are ruled out first, as front() needs a character. "cafe.de" fits the pattern
    // too, but passes because its last label starts with a letter.
    if (labels.size() < 2 || labels.contains(QString()) ||
        (numeric.match(name).hasMatch() && labels.last().front().isDigit()))
        return false;
    for (const char* local : {"local", "lan", "internal", "corp", "home.arpa", "localhost"}) {
        const QString suffix = QString::fromLatin1(local);
        // With the dot, "nas.wlan" does not count as "lan".
        if (name == suffix || name.endsWith(u'.' + suffix))
            return false;
    }
    return true;
}

} // namespace siteicons
