// Writes the seeds of fuzz/corpus/<target>/ that are made rather than copied:
// the tests' own fixtures in their stored forms and the crafted hostile files.
// Built with the tests (target make_fuzz_seeds); run from the repository root:
//     build/tests/make_fuzz_seeds fuzz/corpus
#include "ThumbnailFuzz.h"
#include "model/CustomTab.h"
#include "platform/SingleInstance.h"
#include "platform/linux/FileThumbnails.h"
#include "platform/plist/Plist.h"
#include "support/BrowserFiles.h"
#include "support/CraftedFiles.h"
#include "tiles/LaunchGroups.h"
#include "workspaces/WorkspaceStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

namespace {

// Set in main before the first call to seed, which puts it in front of each path it writes.
QString g_root;

// Makes the target's folder if needed and replaces a file of the same name, so the tool can be run
// again over an existing corpus. A failure, including a short write, is only reported: the
// remaining seeds are still made.
void seed(const char* target, const char* name, const QByteArray& bytes) {
    const QString folder = g_root + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
}

QVariantMap settingsSample() {
    const QByteArray rows = CustomTab::encodeList(
        {CustomTab{QStringLiteral("Favorites"), {QStringLiteral("/home/me/Documents/Report.pdf")}},
         CustomTab{QStringLiteral("Sites"), {QStringLiteral("https://example.com/")}}});
    // The values differ in type so that an encoder meets each: bytes, signed and unsigned
    // integers, text, booleans, a real, a date, a list and a map. "big" is 2^64 - 1, which no
    // signed 64-bit integer holds, and the date's 250 ms are lost in a format that keeps whole
    // seconds.
    return {{QStringLiteral("customTabs"), rows},
            {QStringLiteral("runningAppsPosition"), qint64(1)},
            {QStringLiteral("appLanguage"), QStringLiteral("fr")},
            {QStringLiteral("showMenuBarIcon"), false},
            {QStringLiteral("iconScale"), 1.25},
            {QStringLiteral("lastBackup"),
             QDateTime(QDate(2026, 12, 14), QTime(9, 35, 12, 250), Qt::UTC)},
            {QStringLiteral("big"), quint64(18446744073709551615ULL)},
            {QStringLiteral("nested"),
             QVariantList{qint64(-1), QStringLiteral("é 日本 🚀"),
                          QVariantMap{{"k", QVariantList{}}}, QByteArray("\0\1\xff", 3)}}};
}

// A picture in the given format: a flat colour with a band across, so that
// encoders cannot shrink it to nothing.
QByteArray picture(const char* format, QSize size, const QMap<QString, QString>& texts = {}) {
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, so it is filled before anything is
    // drawn.
    image.fill(QColor(30, 120, 200));
    // The painter is a temporary that ends with this statement, so painting is over before the
    // image is written. Integer division places the band: a height of 96 gives rows 32 to 63, a
    // height of 8 gives rows 2 and 3.
    QPainter(&image).fillRect(0, size.height() / 3, size.width(), size.height() / 3, Qt::white);
    // The thumbnail seeds pass their file address and time here; the PNG writer stores them as
    // text entries, which the thumbnail_cache target reads back with QImage::text.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        image.setText(it.key(), it.value());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        std::fprintf(stderr, "cannot write a %s picture\n", format);
    return bytes;
}

// An icon file of several sizes, as sites serve "favicon.ico".
QByteArray iconFile() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    for (const int side : {16, 32, 48}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 40, 180));
        writer.write(image);
    }
    return bytes;
}

// Feeds two targets: site_icons gets whole picture files, site_pages gets HTML. The GIF is given
// with its length, 43, because it contains zero bytes at which a plain string would end.
void siteSeeds() {
    seed("site_icons", "icon.ico", iconFile());
    seed("site_icons", "icon.jpg", picture("jpg", {64, 64}));
    // Qt writes no GIF: the smallest one, a red pixel.
    seed("site_icons", "pixel.gif",
         QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04"
                    "\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                    43));
    seed("site_icons", "icon.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
         "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"#c33\"/></svg>");
    // Fifteen times as wide as it is high, unlike the square icons above.
    seed("site_icons", "wide.png", picture("png", {300, 20}));

    seed("site_pages", "many-links.html",
         "<!doctype html><html><head><base href=\"https://cdn.example/\">"
         "<link rel=\"icon\" href=\"/favicon.ico\">"
         "<LINK REL='apple-touch-icon' SIZES='180x180' HREF='touch.png'>"
         "<link rel=shortcut\ticon href=//other.example/i.png sizes=32x32>"
         "<link href=\"http://plain.example/a.png\" rel=\"icon mask-icon\" sizes=\"any\">"
         "<link rel=\"icon\" href=\"data:image/png;base64,AAAA\">"
         "<link rel=\"icon\" href=\"javascript:alert(1)\">"
         "<link rel=\"stylesheet\" href=\"s.css\"></head><body>é</body></html>");
    // The double quote opened before /a.png is never closed, so read strictly that value swallows
    // the later links up to the end of the input.
    seed("site_pages", "unclosed.html",
         "<html><head><link rel=\"icon\" href=\"/a.png<link rel=icon href=b.png"
         "<link rel='icon' href='c.png' sizes='16x16 32x32'<link");
    // The byte E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that the following
    // dot breaks.
    seed("site_pages", "latin1.html",
         "<html><head><link rel=\"icon\" href=\"/caf\xe9.png\"></head></html>");
}

void browserSeeds() {
    using namespace browserfiles;
    seed("chromium_bookmarks", "chrome-nested.json", chromiumBookmarks(Chromium::nestedFolders));
    seed("chromium_bookmarks", "chromium-loose.json", chromiumBookmarks(Chromium::looseLinksOnly));
    seed("chromium_bookmarks", "brave-windows.json", chromiumBookmarks(Chromium::braveOnWindows));
    seed("safari_bookmarks", "reading-list-binary.plist",
         safariBookmarks(Safari::withReadingList, true));
    seed("safari_bookmarks", "reading-list-xml.plist",
         safariBookmarks(Safari::withReadingList, false));
    seed("safari_bookmarks", "fresh-binary.plist", safariBookmarks(Safari::fresh, true));
    seed("safari_bookmarks", "empty-folders-binary.plist",
         safariBookmarks(Safari::emptyFolders, true));
    for (const auto& [name, shape] : {std::pair{"current.sqlite", Firefox::current},
                                      std::pair{"legacy.sqlite", Firefox::legacy}}) {
        // Both shapes are built in turn at this one path, because the database writer needs a real
        // file; its bytes are then copied into the corpus.
        const QString path = QDir::temp().filePath(QStringLiteral("quillomar-seed-places.sqlite"));
        QFile file(path);
        // The file is opened only once the writer has succeeded, so a failed build leaves no seed.
        if (writeFirefoxPlaces(path, shape, 4096) && file.open(QIODevice::ReadOnly))
            seed("firefox_places", name, file.readAll());
        else
            std::fprintf(stderr, "cannot make %s\n", name);
        // Removed after a failure too, so that the second shape does not start from the first
        // one's database.
        QFile::remove(path);
    }
}

// The thumbnail_cache target's input: one byte that picks the folder (bit 0:
// large) and the size asked (bit 1: 256), then the cached picture.
void thumbnailSeeds() {
    using namespace fuzz::thumbnails;
    // The target compares the picture's Thumb::URI with the result of this same function for this
    // same path, so a hand-written address could differ in its escaping and never match.
    const QString uri = QString::fromLatin1(platform::xdg::fileUri(filePath()));
    const QString stamp = QString::number(modified);
    // The choice is a char, so adding it puts one raw byte in front of the picture, even when it
    // is 0. A choice of 3 sets both bits: the large folder, with 256 asked.
    const auto cached = [&](char choice, QSize size, const QString& u, const QString& m) {
        return choice +
               picture("png", size,
                       {{QStringLiteral("Thumb::URI"), u},
                        {QStringLiteral("Thumb::MTime"), m},
                        {QStringLiteral("Software"), QStringLiteral("GNOME::ThumbnailFactory")}});
    };
    seed("thumbnail_cache", "normal", cached(0, {128, 96}, uri, stamp));
    seed("thumbnail_cache", "large-asked-256", cached(3, {256, 192}, uri, stamp));
    // Choice 1 reads the large folder but asks for 128, so a 256 by 256 picture must come back
    // smaller or not at all.
    seed("thumbnail_cache", "large-asked-128", cached(1, {256, 256}, uri, stamp));
    // Stamped 1699999999, one second before the file's own time; the target accepts only an equal
    // stamp.
    seed("thumbnail_cache", "stale", cached(0, {128, 128}, uri, QString::number(modified - 1)));
    seed("thumbnail_cache", "foreign",
         cached(0, {128, 128}, QStringLiteral("file:///dev/shm/other.jpg"), stamp));
    // Far wider than the 128 asked. Shrinking the width 16 times would leave a height of half a
    // pixel.
    seed("thumbnail_cache", "too-wide", cached(0, {2048, 8}, uri, stamp));
}

} // namespace

// Seeds can be made only after the application object exists and g_root is set. The plist samples
// come first because several targets share them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s fuzz/corpus\n", argv[0]);
        return 2;
    }
    const QCoreApplication app(argc, argv); // for the picture formats' plugins
    g_root = QString::fromLocal8Bit(argv[1]);
    using platform::plist::encode;
    using platform::plist::Format;

    const QVariantMap settings = settingsSample();
    const QByteArray binary = *encode(settings, Format::Binary);
    const QByteArray xml = *encode(settings, Format::Xml);
    const QByteArray webloc = *encode(
        QVariantMap{{QStringLiteral("URL"), QStringLiteral("https://www.example.com/a?b=1")}},
        Format::Xml);
    const QByteArray weblocBinary =
        *encode(QVariantMap{{QStringLiteral("URL"), QStringLiteral("http://example.org/")}},
                Format::Binary);
    const QByteArray amplifying = crafted::amplifyingPlist(64 * 1024);

    // Each of the three targets gets both encodings, so plist_xml also starts from binary files
    // and plist_binary from XML ones.
    for (const char* target : {"plist_binary", "plist_xml", "settings"}) {
        seed(target, "settings-binary.plist", binary);
        seed(target, "settings-xml.plist", xml);
        seed(target, "webloc-binary.plist", weblocBinary);
        seed(target, "webloc-xml.plist", webloc);
        seed(target, "nested-arrays-183.plist", crafted::nestedArrays());
        seed(target, "nested-dictionaries-373.plist", crafted::nestedDictionaries());
    }
    seed("plist_binary", "amplifying-64k.plist", amplifying);
    seed("settings", "amplifying-64k.plist", amplifying);

    // The first byte chooses .webloc, .inetloc or .url.
    seed("web_shortcuts", "webloc-xml", '\0' + webloc);
    seed("web_shortcuts", "inetloc-binary", '\1' + weblocBinary);
    // The choosing byte is part of the text here: the octal escape \2 ends at the bracket, which
    // is no octal digit.
    seed("web_shortcuts", "url-text", "\2[InternetShortcut]\r\nURL=https://www.Site.example/x\r\n");
    seed("web_shortcuts", "amplifying-64k", '\0' + amplifying);

    const std::vector<CustomTab> rows = {
        CustomTab{QStringLiteral("Favorites"), {QStringLiteral("/a"), QStringLiteral("/b c")}},
        CustomTab{QStringLiteral("Sites"), {QStringLiteral("https://example.com/")}}};
    seed("rows", "rows.json", CustomTab::encodeList(rows));
    // Written by hand to hold a null, a nested value under an unknown key, and a folderPath beside
    // the paths. The raw strings join into one line of JSON.
    seed("rows", "older-folder-row.json",
         R"([{"name":"Listed","paths":["/x"],"folderPath":"/Users/me/Docs","foldersOnly":false,)"
         R"("color":"Blue","hidden":null,"unknown":{"deep":[1,2]}}])");
    // The fields are given by position, so their order must follow the struct. RunningAppsLook{}
    // gives runningApps a value, which the assignments below then fill in.
    Workspace home{QStringLiteral("W"),    QStringLiteral("Home"), rows, 1,
                   QStringLiteral("Blue"), RunningAppsLook{}};
    home.runningApps->name = QStringLiteral("Apps");
    // The inner braces make one entry of two strings, not two entries.
    home.runningApps->hidden =
        std::vector<QStringList>{{QStringLiteral("id"), QStringLiteral("N")}};
    seed("workspaces", "workspaces.json", WorkspaceStore::encode({home}));
    seed("workspaces", "older-folder-row.json",
         R"([{"id":"A","name":"One","runningPosition":0,"tabs":[)"
         R"({"name":"Docs","paths":["/x"],"folderPath":"/Users/me/Docs"}]}])");

    seed("launch_groups", "group",
         tiles::encodeGroup({QStringLiteral("I"),
                             QStringLiteral("Trip"),
                             {QStringLiteral("/a"), QStringLiteral("/é b")}})
             ->toUtf8());

    // Covers escaped quotes inside a quoted argument, a field code joined to other text
    // (--title=%c), and %%, which stands for a plain percent sign in desktop entries.
    seed("exec_line", "quoted", R"(app "say \"hi\"" %U --title=%c "100%%" %i)");
    // The quote is never closed, and a field code follows it.
    seed("exec_line", "open-quote", "app \"%f");
    {
        // A window's icons (two sizes) and a launched program's environment.
        QByteArray icons(1, char(8));
        // Each icon is its width, its height and then its pixels, all 32-bit numbers in the
        // machine's byte order. With the leading byte this makes 1 + (8 + 16) + (8 + 64) = 97
        // bytes.
        for (const std::uint32_t side : {2u, 4u}) {
            const std::uint32_t head[] = {side, side};
            icons.append(reinterpret_cast<const char*>(head), sizeof head);
            for (std::uint32_t i = 0; i < side * side; ++i) {
                // The offset reaches 15 at most, taking the lowest byte from 99 to a8 without a
                // carry, so pixels differ while the top byte stays ff.
                const std::uint32_t pixel = 0xff336699u + i;
                icons.append(reinterpret_cast<const char*>(&pixel), sizeof pixel);
            }
        }
        seed("window_clients", "icons", icons);
        // The length of 114 counts the leading byte and the NUL after each of the three variables.
        // Without it the copy would end after PATH, so it must change whenever the text does.
        seed("window_clients", "environment",
             QByteArray("\x01PATH=/usr/bin\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/"
                        "xterm.desktop\0GIO_LAUNCHED_DESKTOP_FILE_PID=4242\0",
                        114));
    }

    // The second group has a Name of its own, which a reader must not take for the application's.
    seed("desktop_entries", "application.desktop",
         "# comment\n\n[Desktop Entry]\nType=Application\nName=Editor\nName[fr]=Éditeur\n"
         "Name[fr_FR@euro]=Éditeur €\nIcon=text-editor\nExec=editor %F\n[Desktop Action new]\n"
         "Name=New\n");
    // Has CRLF line ends, spaces around the equals sign and a trailing space. The file itself
    // holds \s and a doubled backslash, the desktop entry escapes for a space and one backslash.
    seed("desktop_entries", "escapes.desktop",
         "[Desktop Entry]\r\nName = Two\\sWords\\\\ \r\nNoDisplay=true\r\nHidden=false\r\n");

    seed("translator", "template", "Added 3 rows with 12 items. Changed your mind? Press ⌘Z in 5.");
    seed("translator", "exact", "  Launch Group ");
    seed("translator", "name", "Workspace 12");
    // Splits at \x01 into the text and four pieces: an empty one, " to ", " to " and "!". Early
    // captures are as short as possible, so the match gives "a", "b" and "c to d".
    seed("translator", "pieces", "a to b to c to d!\x01\x01 to \x01 to \x01!");
    QString backtracking;
    while (backtracking.size() < 600)
        backtracking += QStringLiteral(" BPM: ♩ 5 ms · ♪ 5 ms · 1/16 5");
    // The loop adds 30 characters a time, so it stops after twenty copies, at 600. With no \x01 in
    // it, this seed exercises only translation and not the comparison with the regular expression.
    seed("translator", "backtracking", ("120" + backtracking + " ms").toUtf8());

    seed("handover", "two-paths",
         *platform::SingleInstance::encode({QStringLiteral("/home/u/Rows.quillomar"),
                                            QStringLiteral("/é 日本.quillomarpreset")}));
    seed("handover", "no-paths", *platform::SingleInstance::encode({}));
    seed("handover", "toggle",
         *platform::SingleInstance::encode({}, platform::SingleInstance::Kind::Toggle));
    seed("handover", "copy-with-tree",
         *platform::SingleInstance::encode({QStringLiteral("/a.quillomar")},
                                           platform::SingleInstance::Kind::AnotherCopy,
                                           QStringLiteral("/tmp/.mount_Q")));
    // Uses the separate encoder for older copies, so the target also starts from that form of a
    // two-path message.
    seed("handover", "older-two-paths",
         *platform::SingleInstance::encodeForOlderCopies(
             {QStringLiteral("/home/u/Rows.quillomar"), QStringLiteral("/b.quillomar")},
             platform::SingleInstance::Kind::Files));

    siteSeeds();
    thumbnailSeeds();
    browserSeeds();
    // Reached even when seeds could not be written, so success has to be judged from the error
    // output.
    return 0;
}
