/*
 * Turns the command line into a LaunchArguments record and holds the help text. asksForHelp scans
 * the raw argv without any Qt type, so it can run before an application object exists, while read
 * does the full parse. A bad argument does not stop read: it goes on to the end and keeps the
 * first error it met, so callers have to look at the error field.
 */
#include "app/LaunchArguments.h"

#include <QDir>
#include <cstring>
#include <optional>

LaunchArguments LaunchArguments::read(const QStringList& arguments, const QString& workingFolder) {
    LaunchArguments result;
    std::optional<Kind> named;
    const QDir folder(workingFolder);
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            // Only the first "--" is swallowed; everything after it, even "--show" or another
            // "--", is taken as a file name.
            options = false;
            continue;
        }
        // A lone "-" is not an option and falls through to the file names.
        if (options && argument.startsWith(u'-') && argument.size() > 1) {
            std::optional<Kind> kind;
            if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
                result.help = true;
            else if (argument == QLatin1String("--toggle"))
                kind = Kind::Toggle;
            else if (argument == QLatin1String("--show"))
                kind = Kind::Show;
            else if (argument == QLatin1String("--hide"))
                kind = Kind::Hide;
            else if (result.error.isEmpty())
                result.error = QStringLiteral("Unknown option: %1").arg(argument);
            // Repeating one option is accepted. "--show --hide" sets the error, and named still
            // moves on to Hide.
            if (kind && named && *named != *kind && result.error.isEmpty())
                result.error = QStringLiteral("Only one of --toggle, --show and --hide can be "
                                              "given.");
            if (kind)
                named = kind;
            continue;
        }
        // From /home/u/docs, "../a.quillomar" becomes /home/u/a.quillomar. Whether the file exists
        // is not checked.
        result.paths << QDir::cleanPath(folder.absoluteFilePath(argument));
    }
    if (named && !result.paths.isEmpty() && result.error.isEmpty())
        result.error = QStringLiteral("Files cannot be given with --toggle, --show or --hide.");
    // With neither option nor file, request stays Toggle and named stays false, which tells a
    // plain start from an explicit --toggle.
    if (named) {
        result.request = *named;
        result.named = true;
    } else if (!result.paths.isEmpty()) {
        result.request = Kind::Files;
    }
    return result;
}

bool LaunchArguments::asksForHelp(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

QString LaunchArguments::usage() {
    return QStringLiteral(
        "Usage: quillomar [FILE...]\n"
        "       quillomar --toggle | --show | --hide\n"
        "\n"
        "Quillomar runs once per session. Started while it runs, with no file, it shows\n"
        "the running copy's panel, or hides it when it shows, as a double tap of the\n"
        "hotkey would, and ends at once.\n"
        "\n"
        "  FILE...    shared-rows (.quillomar) and preset (.quillomarpreset) files to\n"
        "             open, handed to the running copy when one runs\n"
        "  --toggle   show the panel, or hide it when it shows (bind this command to a\n"
        "             key in the desktop's keyboard settings to summon the panel)\n"
        "  --show     show the panel\n"
        "  --hide     hide the panel\n"
        "  --help     show this text\n"
        "\n"
        "With no copy running, --toggle and --show start the program with its panel\n"
        "showing, --hide does nothing, and files are opened once it has started.\n");
}
