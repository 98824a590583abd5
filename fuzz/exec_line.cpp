// Exec lines of desktop entries: what splits has a program, and the
// arguments, each quoted back, split to the same list.
#include "support/Fuzz.h"
#include "tiles/ExecLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ExecContext context{QStringLiteral("icon"), QStringLiteral("A \"name\" %c"),
                              QStringLiteral("/apps/x.desktop")};
    const auto split = splitExec(QString::fromUtf8(fuzz::bytes(data, size)), context);
    if (!split)
        return 0;
    fuzz::check(!split->isEmpty() && !split->first().isEmpty(), "a split line has no program");
    QString quoted;
    for (QString argument : *split) {
        argument.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'"', QStringLiteral("\\\""))
            .replace(u'`', QStringLiteral("\\`"))
            .replace(u'$', QStringLiteral("\\$"))
            .replace(u'%', QStringLiteral("%%"));
        quoted += u'"' + argument + QStringLiteral("\" ");
    }
    fuzz::check(splitExec(quoted, context) == split, "quoted arguments split differently");
    return 0;
}
