// gsettings' text of a string array: what it accepts, written back as
// gsettings writes it, reads again the same.
#include "platform/Dock.h"
#include "support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto strings = platform::dock::parseStringArray(fuzz::bytes(data, size));
    if (!strings)
        return 0;
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < strings->size(); ++i) {
        QString s = (*strings)[i];
        s.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
        text += (i ? QStringLiteral(", '") : QStringLiteral("'")) + s + u'\'';
    }
    text += u']';
    fuzz::check(platform::dock::parseStringArray(text.toUtf8()) == strings,
                "a list that does not read back");
    return 0;
}
