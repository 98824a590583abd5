#include "platform/linux/X11DragWatch.h"
#include "support/Fuzz.h"

#include <QHash>
#include <QList>
#include <xcb/xproto.h>

using platform::xdg::X11DragWatch;

// The type list another program's drag offers: the property's type and
// format (first two bytes), its value, and the names the server gives its
// atoms (the rest, one a line). The atoms read are the value's own, never
// the zero atom, at most the cap; the names are those atoms' names, each
// once, none empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const std::uint32_t type = data[0] % 4 == 0 ? std::uint32_t(data[0]) : XCB_ATOM_ATOM;
    const std::uint8_t format = data[1] % 4 == 0 ? data[1] : 32;
    const size_t valueBytes = std::min<size_t>(data[2] * 8u, size - 3);
    const QByteArray value = fuzz::bytes(data + 3, valueBytes);
    const QList<QByteArray> lines =
        fuzz::bytes(data + 3 + valueBytes, size - 3 - valueBytes).split('\n');

    const auto atoms = X11DragWatch::typeAtoms(type, format, value.constData(), int(value.size()));
    const bool list = type == XCB_ATOM_ATOM && format == 32;
    fuzz::check(list || atoms.empty(), "atoms read from a property that is no atom list");
    fuzz::check(atoms.size() <= X11DragWatch::maxTypes, "more atoms than the cap");
    fuzz::check(atoms.size() <= size_t(value.size() / 4), "more atoms than the value holds");
    for (const std::uint32_t atom : atoms)
        fuzz::check(atom != 0 &&
                        value.contains(QByteArray(reinterpret_cast<const char*>(&atom), 4)),
                    "an atom that is not in the value");

    QHash<std::uint32_t, QString> named;
    const auto nameOf = [&](std::uint32_t atom) {
        const QString name = QString::fromLatin1(lines.at(qsizetype(atom % lines.size())));
        named.insert(atom, name);
        return name;
    };
    const QStringList names = X11DragWatch::typeNames(atoms, nameOf);
    fuzz::check(names.size() <= qsizetype(atoms.size()), "more names than atoms");
    for (qsizetype i = 0; i < names.size(); ++i) {
        fuzz::check(!names[i].isEmpty(), "an empty type name");
        fuzz::check(names.indexOf(names[i]) == i, "a type name twice");
        fuzz::check(std::find(named.cbegin(), named.cend(), names[i]) != named.cend(),
                    "a name no atom has");
    }
    return 0;
}
