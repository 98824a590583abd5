// Web shortcut files as browsers and converters wrote them (tests/fixtures,
// see its SOURCES.md).
#include "tiles/TilesPart.h"
#include "tiles/Websites.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(RealShortcuts, everyFileGivesTheAddressItsProgramWrote) {
    const std::pair<const char*, const char*> cases[] = {
        {"peterc-webloc-xml.webloc", "https://github.com/peterc/webloc"},
        {"peterc-bplist00.webloc", "https://github.com/peterc/webloc"},
        {"tischda-binary-bplist00.webloc", "http://www.kekaosx.com/en/"},
        {"tischda-xml-crlf.webloc", "http://coffeescript.org/"},
        {"tischda-long-title-https.webloc",
         "https://www.maketecheasier.com/fix-home-end-button-for-external-keyboard-mac/"},
        {"tischda-converted-no-trailing-newline.url", "http://www.kekaosx.com/en/"},
        {"happysolver-ie-propertystore-section-crlf.url", "http://happysolver.sourceforge.net/"},
        // The property-store section comes first, a web-slice section after.
        {"ie-suggested-sites-monitoreditem-crlf.url", "https://ieonline.microsoft.com/#ieslice"},
        {"win10-bing-propstore-first-envvar-icon-crlf.url",
         "http://go.microsoft.com/fwlink/p/?LinkId=255142"},
        // An 8.3 name in capitals.
        {"ie-web-slice-gallery-8dot3-name.URL", "http://go.microsoft.com/fwlink/?LinkId=121315"},
        // No address line at all, and the AppleDouble file beside a webloc.
        {"ie-suggested-sites-no-url-line-crlf.url", nullptr},
        {"tischda-appledouble-sidecar._webloc", nullptr},
    };
    for (const auto& [name, address] : cases) {
        const QString path = QStringLiteral(QUILLOMAR_FIXTURES "/webshortcuts/") + name;
        const auto read = tiles::webAddress(QUrl::fromLocalFile(path));
        if (address)
            EXPECT_EQ(read.value_or("nothing"), QString::fromLatin1(address)) << name;
        else
            EXPECT_FALSE(read) << name << ": " << read->toStdString();
    }
}

} // namespace
