/*
 * Turns the place part of a typed request, in English or French, into a path. placeClause splits
 * the text at a connector such as " in " and hands what follows to placePath, which tries the
 * startup disk, the mounted drives, a table of well-known places and at last real folders under
 * the user's main ones. Matching is done on lower-cased text, so the word lists must be lower-case
 * too. The lists are built once and shared, while places and drives come from the caller at each
 * call.
 */
#include "search/PlaceWords.h"

#include "platform/Drives.h"
#include "platform/FileFacts.h"
#include "platform/Mounts.h"
#include "platform/Places.h"
#include "platform/TextRules.h"
#include "search/RootNames.h"

namespace {

// The items hold accented letters and curly apostrophes, so they must be decoded as UTF-8 to equal
// typed text.
QStringList placeWordList(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// The blanks around each connector keep it a whole word: " in " is not found in "mountain". Both
// the straight and the curly apostrophe are listed, as either may be typed.
const QStringList& placeConnectors() {
    static const QStringList list =
        placeWordList({" on ", " in ", " inside ", " from ", " within ", " sur ", " dans ",
                       " à l'intérieur de ", " à l\u2019intérieur de "});
    return list;
}

// Words cut from a place phrase, each list in its order, each entry at most once.
const QStringList& englishArticles() {
    // The closing blank is part of the entry, so "the docs" loses its article while "theatre"
    // stays whole.
    static const QStringList list = placeWordList({"my ", "the ", "your "});
    return list;
}
const QStringList& englishFolderWords() {
    // The blank comes first here, as these words follow the name: "work folder" becomes "work".
    static const QStringList list = placeWordList({" folder", " directory"});
    return list;
}
const QStringList& frenchArticles() {
    // The two forms of "l'" have no blank, since they are written against the next word.
    static const QStringList list =
        placeWordList({"mon ", "ma ", "mes ", "le ", "la ", "les ", "l'", "l\u2019", "votre ",
                       "vos ", "ce ", "cette "});
    return list;
}
const QStringList& frenchFolderWords() {
    // In French the folder word stands before the name, so these are cut from the start, after the
    // articles.
    static const QStringList list = placeWordList({"dossier ", "disque ", "répertoire "});
    return list;
}

// Dots count as punctuation, so ".config" is looked up as "config". Symbols such as "+" do not
// count and stay.
bool isTrimmedAway(QChar c) {
    return c.isSpace() || c.isPunct();
}

// The phrase lower-cased, without blanks, line breaks and punctuation at its ends.
QString placeText(const QString& phrase) {
    const QString lower = phrase.toLower();
    qsizetype begin = 0;
    qsizetype end = lower.size();
    // A phrase of nothing but blanks and punctuation moves begin up to end; the second loop then
    // does not run and the result is empty.
    while (begin < end && isTrimmedAway(lower[begin]))
        ++begin;
    while (end > begin && isTrimmedAway(lower[end - 1]))
        --end;
    return lower.sliced(begin, end - begin);
}

// The place-word table, made afresh for each phrase from the places given.
std::optional<QString> wellKnownPlace(const QString& key, const platform::Places& p) {
    // Holds pointers into the caller's places, to spare copying the paths. The rows must therefore
    // not outlive this call, so the table cannot be made static.
    struct Row {
        const char* key;
        const QString* path;
    };
    // Keys are compared whole with a lower-cased phrase, so a new key must be lower-case. Several
    // words may share one folder.
    const Row rows[] = {
        {"desktop", &p.desktopFolder},
        {"documents", &p.documentsFolder},
        {"docs", &p.documentsFolder},
        {"downloads", &p.downloadsFolder},
        {"download", &p.downloadsFolder},
        {"music", &p.musicFolder},
        {"music folder", &p.musicFolder},
        {"pictures", &p.picturesFolder},
        {"photos", &p.picturesFolder},
        {"images", &p.picturesFolder},
        {"movies", &p.moviesFolder},
        {"videos", &p.moviesFolder},
        {"applications", &p.applicationsFolder},
        {"apps", &p.applicationsFolder},
        {"home", &p.home},
        {"home folder", &p.home},
        {"icloud drive", &p.cloudFolder},
        {"public", &p.publicFolder},
        {"shared", &p.sharedFolder},
        {"bureau", &p.desktopFolder},
        {"téléchargements", &p.downloadsFolder},
        {"téléchargement", &p.downloadsFolder},
        {"musique", &p.musicFolder},
        {"vidéos", &p.moviesFolder},
        {"films", &p.moviesFolder},
        {"dossier personnel", &p.home},
        {"personnel", &p.home},
        {"départ", &p.home},
        {"maison", &p.home},
        {"partagé", &p.sharedFolder},
        {"dossier partagé", &p.sharedFolder},
        {"icloud", &p.cloudFolder},
    };
    for (const Row& row : rows) {
        // A place this machine does not have is no key: the word is then a
        // folder's name like any other.
        if (!row.path->isEmpty() && key == QString::fromUtf8(row.key))
            return *row.path;
    }
    return std::nullopt;
}

// The path must be longer than the root, so the folder that holds the drives is no drive itself.
// The comparison is on plain text and relies on a root's closing slash: "/media" without it would
// also match "/media2".
bool underVolumeRoot(const QString& path, const platform::Places& p) {
    for (const QString& root : p.volumeRoots) {
        if (path.size() > root.size() && path.startsWith(root))
            return true;
    }
    return false;
}

} // namespace

// Pairs the words for a kind of file with its extensions, which are written without a dot. Some
// words, such as "images" and "documents", are also keys in wellKnownPlace: there they mean a
// folder, here a set of file types. The table is built on the first call and lasts until the
// program ends, so references to it stay valid.
const std::vector<KindRow>& placewords::kindWords() {
    static const std::vector<KindRow> table = {
        {placeWordList({"audio files", "audio file", "audio", "sound files", "sounds", "songs",
                        "tracks", "fichiers audio", "fichier audio", "sons", "chansons", "morceaux",
                        "pistes"}),
         placeWordList(
             {"wav", "aif", "aiff", "mp3", "m4a", "aac", "flac", "caf", "ogg", "alac", "wma"})},
        {placeWordList({"video files", "videos", "video", "movies", "movie files", "fichiers vidéo",
                        "vidéos", "vidéo", "films"}),
         placeWordList({"mov", "mp4", "m4v", "avi", "mkv", "mpg", "mpeg", "webm"})},
        {placeWordList({"pdf files", "pdfs", "pdf", "fichiers pdf"}), placeWordList({"pdf"})},
        {placeWordList({"images", "image files", "photos", "pictures", "pics", "fichiers image"}),
         placeWordList({"jpg", "jpeg", "png", "heic", "tif", "tiff", "gif", "psd", "webp", "bmp",
                        "raw", "dng"})},
        {placeWordList(
             {"documents", "docs", "text files", "word files", "fichiers texte", "fichiers word"}),
         placeWordList({"doc", "docx", "pages", "txt", "rtf", "md", "odt"})},
        {placeWordList({"spreadsheets", "excel files", "numbers files", "feuilles de calcul",
                        "tableurs", "fichiers excel", "fichiers numbers"}),
         placeWordList({"xls", "xlsx", "numbers", "csv"})},
        {placeWordList({"presentations", "slides", "keynotes", "powerpoints", "présentations",
                        "diapositives"}),
         placeWordList({"key", "ppt", "pptx"})},
        {placeWordList({"logic projects", "logic sessions", "logic files", "logic songs",
                        "projets logic", "sessions logic", "fichiers logic"}),
         placeWordList({"logicx"})},
        {placeWordList({"pro tools sessions", "pro tools files", "pro tools projects",
                        "sessions pro tools", "fichiers pro tools", "projets pro tools"}),
         placeWordList({"ptx", "ptf"})},
        {placeWordList({"garageband projects", "garageband files", "projets garageband",
                        "fichiers garageband"}),
         placeWordList({"band"})},
        {placeWordList({"midi files", "midi", "fichiers midi"}), placeWordList({"mid", "midi"})},
        {placeWordList({"zip files", "zips", "archives", "fichiers zip"}),
         placeWordList({"zip", "rar", "7z", "tar", "gz", "dmg"})},
        {placeWordList({"apps", "applications"}), placeWordList({"app"})},
    };
    return table;
}

// Picks the rightmost connector whose phrase names a real place, looking at the last occurrence of
// each one. In "notes in music on desktop", " on " at 14 is tried first; if the desktop is known,
// " in " at 5 lies further left and is passed over, which leaves "notes in music" as the name. If
// " on " leads nowhere, " in " still gets its turn.
std::optional<PlaceClause> placewords::placeClause(const platform::Places& places,
                                                   platform::Drives& drives, const QString& text) {
    const QString lower = text.toLower();
    std::optional<PlaceClause> best;
    qsizetype bestStart = 0;
    for (const QString& connector : placeConnectors()) {
        const qsizetype at = lower.lastIndexOf(connector);
        // Tested before placePath, so a connector that cannot win costs no look at drives and
        // folders.
        if (at < 0 || at < bestStart)
            continue;
        // Something must stand before the connector, or there would be nothing to look for in the
        // place.
        const QString name = text::trimmedBlanks(QStringView(lower).left(at)).toString();
        if (name.isEmpty())
            continue;
        const auto path =
            placewords::placePath(places, drives, lower.sliced(at + connector.size()));
        if (!path)
            continue;
        // The clause keeps its connector and leading blank. Name and clause are both cut from the
        // lower-cased text, so the typed capitals are gone.
        best = PlaceClause{name, *path, lower.sliced(at)};
        bestStart = at;
    }
    return best;
}

// Goes from the most exact reading to the loosest and returns the first that fits. "Mon dossier
// musique" is no drive, so it loses "mon ", then "dossier ", and "musique" is found in the table
// as the music folder. Null means the phrase names no place found here.
std::optional<QString> placewords::placePath(const platform::Places& places,
                                             platform::Drives& drives, const QString& phrase) {
    QString text = placeText(phrase);
    if (places.startupDiskWords.contains(text))
        return QStringLiteral("/");
    if (!text.isEmpty()) {
        // Lets "the backup" match a drive called "Backup". The uncut text is compared as well, for
        // a drive whose own name holds the article.
        QString withoutThe = text;
        withoutThe.remove(QStringLiteral("the "));
        // Drives are compared before the articles and folder words are cut, or a drive called "My
        // Disk" would be reduced to "disk" and missed.
        for (const Drive& drive : placewords::mountedDrives(places, drives)) {
            const QString name = drive.name.toLower();
            if (name == text || name == withoutThe)
                return drive.path;
        }
    }
    // Each entry is tried once, in list order, on what the earlier ones left: "my the work" loses
    // both words, but "the my work" loses only "the ", as "my " has already had its turn.
    const auto cutStart = [&text](const QStringList& entries) {
        for (const QString& entry : entries) {
            if (text.startsWith(entry))
                text.remove(0, entry.size());
        }
    };
    const auto cutEnd = [&text](const QStringList& entries) {
        for (const QString& entry : entries) {
            if (text.endsWith(entry))
                text.chop(entry.size());
        }
    };
    cutStart(englishArticles());
    cutEnd(englishFolderWords());
    cutStart(frenchArticles());
    cutStart(frenchFolderWords());
    // A cut can leave a blank behind, as in "my  music" with two blanks, and the lookups below
    // compare whole names.
    text = text::trimmedBlanks(text).toString();
    if (text.isEmpty())
        return std::nullopt;
    // The table comes before the folder search, so "music" means the user's music folder even if
    // the desktop holds a folder of that name.
    if (const auto known = wellKnownPlace(text, places))
        return known;
    const auto mounts = platform::mounts::MountTable::current();
    // The order settles duplicates: a folder name present both on the desktop and in the home
    // gives the one on the desktop.
    for (const QString& root : {places.desktopFolder, places.documentsFolder,
                                places.downloadsFolder, places.cloudFolder, places.home}) {
        if (root.isEmpty())
            continue;
        if (const auto name = rootnames::folderNamed(root, text, mounts.isOnNetworkMount(root)))
            return root + u'/' + *name;
    }
    return std::nullopt;
}

// Lists the startup disk and the volumes below a volume root, leaving out other mounts. Names keep
// their capitals, so a caller that compares them has to fold case itself, as placePath does.
std::vector<Drive> placewords::mountedDrives(const platform::Places& places,
                                             platform::Drives& drives) {
    const auto volumes = drives.mountedVolumes();
    // No volume list counts as no drives, so placePath simply goes on to folders.
    if (!volumes)
        return {};
    std::vector<Drive> named;
    named.reserve(volumes->size());
    for (const platform::Volume& v : *volumes) {
        const bool root = v.path == QLatin1String("/");
        if (!root && !underVolumeRoot(v.path, places))
            continue;
        // The startup disk goes by the display name of "/" and not by its volume name. A drive
        // without a name is dropped below, since no phrase could refer to it.
        QString name = root ? platform::files::displayName(v.path) : v.name;
        if (name.isEmpty())
            continue;
        named.push_back(Drive{std::move(name), v.path});
    }
    return named;
}
