#pragma once

// Hostile property lists, assembled object by object: the tests, the
// benchmarks and the fuzzing seeds use the same files.

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace crafted {

// A binary property list ("bplist00") built from raw objects. References are
// one byte wide (at most 255 objects); offsets take what the file needs.
class BinaryPlist {
public:
    quint64 add(const QByteArray& object) {
        m_objects.push_back(object);
        return m_objects.size() - 1;
    }
    // The marker of a string, data or container object with its length.
    static QByteArray marker(quint8 type, quint64 count) {
        QByteArray out;
        if (count < 15)
            return out.append(char(type | count));
        out.append(char(type | 0x0F));
        if (count <= 0xFF)
            return out.append('\x10').append(char(count));
        if (count <= 0xFFFF)
            return out.append('\x11').append(be(count, 2));
        return out.append('\x12').append(be(count, 4));
    }
    quint64 ascii(const QByteArray& text) { return add(marker(0x50, quint64(text.size())) + text); }
    quint64 array(const std::vector<quint64>& refs) {
        QByteArray object = marker(0xA0, refs.size());
        for (quint64 ref : refs)
            object.append(char(ref));
        return add(object);
    }
    quint64 dictionary(const std::vector<quint64>& keys, const std::vector<quint64>& values) {
        QByteArray object = marker(0xD0, keys.size());
        for (quint64 ref : keys)
            object.append(char(ref));
        for (quint64 ref : values)
            object.append(char(ref));
        return add(object);
    }

    QByteArray build(quint64 top) const {
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        for (const QByteArray& object : m_objects) {
            offsets.push_back(quint64(out.size()));
            out.append(object);
        }
        const quint64 table = quint64(out.size());
        const int offsetSize = table <= 0xFF ? 1 : table <= 0xFFFF ? 2 : 4;
        for (quint64 offset : offsets)
            out.append(be(offset, offsetSize));
        out.append(6, '\0').append(char(offsetSize)).append('\x01');
        return out + be(m_objects.size(), 8) + be(top, 8) + be(table, 8);
    }

    static QByteArray be(quint64 value, int bytes) {
        QByteArray out(bytes, '\0');
        for (int i = bytes - 1; i >= 0; --i, value >>= 8)
            out[i] = char(value & 0xFF);
        return out;
    }

private:
    std::vector<QByteArray> m_objects;
};

// A web shortcut of exactly `size` bytes whose one long string is referred
// to from every slot of a long array: read as a tree, 64 KiB of file hold
// about a thousand million characters.
inline QByteArray amplifyingPlist(qint64 size, const QByteArray& key = "pad") {
    const auto build = [&](qint64 textLength, qint64 refs) {
        BinaryPlist p;
        const quint64 urlKey = p.ascii("URL"), padKey = p.ascii(key);
        const quint64 url = p.ascii("https://example.com/");
        const quint64 text = p.ascii(QByteArray(textLength, 'x'));
        const quint64 pad =
            p.add(BinaryPlist::marker(0xA0, quint64(refs)) + QByteArray(refs, char(text)));
        const quint64 root = p.dictionary({urlKey, padKey}, {url, pad});
        return p.build(root);
    };
    // Half the file the string, half the references to it, trimmed to size.
    const qint64 overhead = build(16, 16).size() - 32;
    const qint64 room = size - overhead;
    const qint64 text = room / 2;
    QByteArray bytes = build(text, room - text);
    // Length markers grow with the lengths: take back what they added.
    return bytes.size() == size ? bytes : build(text, room - text - (bytes.size() - size));
}

// 183 bytes: eight levels of arrays, each slot referring to the level below,
// fourteen slots each: 14^8 leaves when written out as a tree.
inline QByteArray nestedArrays() {
    constexpr int levels = 8, width = 14;
    BinaryPlist p;
    // Objects 0..levels-1 are the arrays, then the leaf.
    for (int level = 0; level < levels; ++level)
        p.add(BinaryPlist::marker(0xA0, width) + QByteArray(width, char(level + 1)));
    p.ascii("Quillomar row");
    return p.build(0);
}

// 373 bytes: fifteen levels of dictionaries with eight keys each, every
// value the level below: 8^15 values when written out as a tree.
// Fewer levels make smaller trees: seven expand to about 45 MB.
inline QByteArray nestedDictionaries(int levels = 15) {
    constexpr int width = 8;
    BinaryPlist p;
    // Objects 0..levels-1 are the dictionaries, then the keys, then the leaf.
    const quint64 firstKey = levels;
    const quint64 leaf = firstKey + width;
    for (int level = 0; level < levels; ++level) {
        const quint64 below = level + 1 < levels ? quint64(level) + 1 : leaf;
        QByteArray object = BinaryPlist::marker(0xD0, width);
        for (int k = 0; k < width; ++k)
            object.append(char(firstKey + quint64(k)));
        object.append(QByteArray(width, char(below)));
        p.add(object);
    }
    for (int k = 0; k < width; ++k)
        p.ascii(QByteArray(1, char('a' + k)));
    p.ascii("settings file");
    return p.build(0);
}

} // namespace crafted
