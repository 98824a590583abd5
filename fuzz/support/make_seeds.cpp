// Writes the seeds of fuzz/corpus/<target>/ that are made rather than copied:
// the tests' own fixtures in their stored forms and the crafted hostile files.
// Built with the tests (target make_fuzz_seeds); run from the repository root:
//     build/tests/make_fuzz_seeds fuzz/corpus
#include "app/model/CustomTab.h"
#include "platform/SingleInstance.h"
#include "platform/plist/Plist.h"
#include "support/CraftedFiles.h"
#include "tiles/TilesPart.h"
#include "workspaces/WorkspaceStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

QString g_root;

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s fuzz/corpus\n", argv[0]);
        return 2;
    }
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
    seed("web_shortcuts", "url-text", "\2[InternetShortcut]\r\nURL=https://www.Site.example/x\r\n");
    seed("web_shortcuts", "amplifying-64k", '\0' + amplifying);

    const std::vector<CustomTab> rows = {
        CustomTab{QStringLiteral("Favorites"), {QStringLiteral("/a"), QStringLiteral("/b c")}},
        CustomTab{QStringLiteral("Sites"), {QStringLiteral("https://example.com/")}}};
    seed("rows", "rows.json", CustomTab::encodeList(rows));
    seed("rows", "older-folder-row.json",
         R"([{"name":"Listed","paths":["/x"],"folderPath":"/Users/me/Docs","foldersOnly":false,)"
         R"("color":"Blue","hidden":null,"unknown":{"deep":[1,2]}}])");
    Workspace home{QStringLiteral("W"),    QStringLiteral("Home"), rows, 1,
                   QStringLiteral("Blue"), RunningAppsLook{}};
    home.runningApps->name = QStringLiteral("Apps");
    home.runningApps->hidden =
        std::vector<QStringList>{{QStringLiteral("id"), QStringLiteral("N")}};
    seed("workspaces", "workspaces.json", WorkspaceStore::encode({home}));
    seed("workspaces", "older-folder-row.json",
         R"([{"id":"A","name":"One","runningPosition":0,"tabs":[)"
         R"({"name":"Docs","paths":["/x"],"folderPath":"/Users/me/Docs"}]}])");

    seed("launch_groups", "group",
         TilesPart::encodeGroup({QStringLiteral("I"),
                                 QStringLiteral("Trip"),
                                 {QStringLiteral("/a"), QStringLiteral("/é b")}})
             ->toUtf8());

    seed("exec_line", "quoted", R"(app "say \"hi\"" %U --title=%c "100%%" %i)");
    seed("exec_line", "open-quote", "app \"%f");

    seed("desktop_entries", "application.desktop",
         "# comment\n\n[Desktop Entry]\nType=Application\nName=Editor\nName[fr]=Éditeur\n"
         "Name[fr_FR@euro]=Éditeur €\nIcon=text-editor\nExec=editor %F\n[Desktop Action new]\n"
         "Name=New\n");
    seed("desktop_entries", "escapes.desktop",
         "[Desktop Entry]\r\nName = Two\\sWords\\\\ \r\nNoDisplay=true\r\nHidden=false\r\n");

    seed("translator", "template", "Added 3 rows with 12 items. Changed your mind? Press ⌘Z in 5.");
    seed("translator", "exact", "  Launch Group ");
    seed("translator", "name", "Workspace 12");
    seed("translator", "pieces", "a to b to c to d!\x01\x01 to \x01 to \x01!");
    QString backtracking;
    while (backtracking.size() < 600)
        backtracking += QStringLiteral(" BPM: ♩ 5 ms · ♪ 5 ms · 1/16 5");
    seed("translator", "backtracking", ("120" + backtracking + " ms").toUtf8());

    seed("handover", "two-paths",
         *platform::SingleInstance::encode({QStringLiteral("/home/u/Rows.quillomar"),
                                            QStringLiteral("/é 日本.quillomarpreset")}));
    seed("handover", "no-paths", *platform::SingleInstance::encode({}));
    return 0;
}
