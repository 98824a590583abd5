/*
 * Checks how typed preferences read and write a SettingsStore, and how a Preferences object tells
 * listeners which keys changed. A Preference holds a key, a default and a reading rule, while the
 * value itself stays in the store, so two preferences can read one key differently. Changes are
 * told whether they come from single writes, batches or a replacement of the whole store. Many
 * tests share one store, so they clear or set the keys they depend on before checking them.
 */
#include "platform/Preferences.h"

#include "support/TestEnvironment.h"

#include <QPointer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using platform::Preference;
using platform::Preferences;
using platform::Reading;
using platform::SettingsStore;

SettingsStore& store() {
    return *test::env().settings;
}

// The keys a preferences object tells of while it lives.
struct Told {
    // The connection is tied to the member context, so it ends when this object is destroyed and
    // the captured pointer is not used after that.
    explicit Told(Preferences& prefs) {
        QObject::connect(&prefs, &Preferences::changed, &context,
                         [this](const QString& key) { keys << key; });
    }
    QObject context;
    QStringList keys;
};

// The same stored value, a NaN included.
bool sameStored(const std::optional<QVariant>& a, const std::optional<QVariant>& b) {
    if (!a || !b)
        return !a && !b;
    // The types are compared first because QVariant can convert numbers when comparing, so an
    // integer 1 and a real 1.0 could otherwise pass as the same.
    if (a->typeId() != b->typeId())
        return false;
    // NaN is unequal to itself, so a plain comparison would report a stored NaN as changed.
    return *a == *b || (a->typeId() == QMetaType::Double && std::isnan(a->toDouble()) &&
                        std::isnan(b->toDouble()));
}

bool positive(const double& value) {
    return value > 0;
}

TEST(Preference, readsItsTypeElseTheDefaultAndLeavesTheStoredValueAsItIs) {
    // The first two read the same key, once exactly and once leniently: a stored integer 0 gives
    // the default, true, in the first and false in the second.
    const Preference<bool> flag(QStringLiteral("flag"), true);
    const Preference<bool> lenientFlag(QStringLiteral("flag"), true, Reading::lenient);
    // The last argument can turn down a value of the right type: a stored -3.0 fails it and reads
    // as the default 112.
    const Preference<double> spacing(QStringLiteral("spacing"), 112, Reading::lenient, positive);
    const Preference<qint64> across(QStringLiteral("across"), 4);
    const Preference<QString> side(QStringLiteral("side"), QStringLiteral("Right"));
    const Preference<QVariantList> list(QStringLiteral("list"), QVariantList{1});
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* what;
        QString key;
        std::optional<QVariant> stored;
        // A function rather than a value, because the read must happen in the loop, after the case
        // has stored its value.
        std::function<QVariant()> read;
        QVariant expected;
    };
    const std::vector<Case> cases = {
        {"absent truth", "flag", std::nullopt, [&] { return QVariant(flag.value(store())); }, true},
        {"truth", "flag", QVariant(false), [&] { return QVariant(flag.value(store())); }, false},
        {"number for an exact truth", "flag", QVariant(qint64(0)),
         [&] { return QVariant(flag.value(store())); }, true},
        {"number for a lenient truth", "flag", QVariant(qint64(0)),
         [&] { return QVariant(lenientFlag.value(store())); }, false},
        {"text for a lenient truth", "flag", QVariant(QStringLiteral("YES")),
         [&] { return QVariant(lenientFlag.value(store())); }, true},
        {"list for a lenient truth", "flag", QVariant(QVariantList{}),
         [&] { return QVariant(lenientFlag.value(store())); }, true},
        {"integer for a real", "spacing", QVariant(qint64(91)),
         [&] { return QVariant(spacing.value(store())); }, 91.0},
        {"real", "spacing", QVariant(70.5), [&] { return QVariant(spacing.value(store())); }, 70.5},
        {"not finite", "spacing", QVariant(nan), [&] { return QVariant(spacing.value(store())); },
         112.0},
        {"turned down", "spacing", QVariant(-3.0), [&] { return QVariant(spacing.value(store())); },
         112.0},
        {"text for a real", "spacing", QVariant(QStringLiteral("128")),
         [&] { return QVariant(spacing.value(store())); }, 128.0},
        {"integer", "across", QVariant(qint64(7)), [&] { return QVariant(across.value(store())); },
         qint64(7)},
        {"text for an exact integer", "across", QVariant(QStringLiteral("7")),
         [&] { return QVariant(across.value(store())); }, qint64(4)},
        {"text", "side", QVariant(QStringLiteral("Left")),
         [&] { return QVariant(side.value(store())); }, QStringLiteral("Left")},
        {"number for a text", "side", QVariant(qint64(1)),
         [&] { return QVariant(side.value(store())); }, QStringLiteral("Right")},
        {"dictionary for a list", "list", QVariant(QVariantMap{{"a", 1}}),
         [&] { return QVariant(list.value(store())); }, QVariant(QVariantList{1})},
    };
    for (const Case& c : cases) {
        // Several cases use the same key, so the value of the case before must go first; a case
        // with nothing stored then really finds the key absent.
        store().remove(c.key);
        if (c.stored) {
            ASSERT_TRUE(store().set(c.key, *c.stored)) << c.what;
        }
        // Taken from the store rather than from the case, so the check afterwards compares two
        // readings of the store around the read.
        const std::optional<QVariant> before = store().object(c.key);
        EXPECT_EQ(c.read(), c.expected) << c.what;
        // Whatever was stored is still there, in its own form.
        EXPECT_TRUE(sameStored(store().object(c.key), before)) << c.what;
    }
}

TEST(Preference, aValueSetIsReadBackInItsType) {
    const Preference<double> spacing(QStringLiteral("iconSpacing"), 112);
    const Preference<QVariantList> list(QStringLiteral("list"), {});
    ASSERT_TRUE(spacing.set(store(), 91));
    // The 91 passed in is an integer, but it is stored as a real because the preference is of type
    // double.
    EXPECT_EQ(store().object(spacing.key())->typeId(), QMetaType::Double);
    EXPECT_EQ(spacing.value(store()), 91.0);
    ASSERT_TRUE(list.set(store(), QVariantList{QStringLiteral("a"), qint64(2)}));
    EXPECT_EQ(list.value(store()), (QVariantList{QStringLiteral("a"), qint64(2)}));
    // The key holds a list at this point, so asking for it as a bool finds no stored value, rather
    // than the default.
    EXPECT_FALSE(Preference<bool>(QStringLiteral("list"), false).stored(store()));
}

TEST(Preferences, tellEachRealChangeOnceWhoeverWroteIt) {
    // Written before the spy listens, so the first write is not recorded and the later identical
    // one can be seen to tell nothing.
    store().set(QStringLiteral("kept"), QStringLiteral("same"));
    Preferences& prefs = Preferences::of(store());
    EXPECT_EQ(&prefs, &Preferences::standard()) << "one per store";
    Told spy(prefs);

    store().set(QStringLiteral("a"), true);
    store().set(QStringLiteral("a"), true);                      // the same again
    store().set(QStringLiteral("kept"), QStringLiteral("same")); // as it was
    store().set(QStringLiteral("a"), qint64(1));                 // another type is a change
    store().set(QStringLiteral("n"), std::nan(""));
    store().set(QStringLiteral("n"), std::nan("")); // NaN again is no change
    store().remove(QStringLiteral("n"));
    store().remove(QStringLiteral("gone")); // nothing to remove
    store().remove(QStringLiteral("a"));
    {
        // A batch does not merge the changes: both writes to b are told, which gives the two b
        // entries at the end of the list.
        SettingsStore::Batch batch(store());
        store().set(QStringLiteral("b"), 1.5);
        store().set(QStringLiteral("b"), 2.5);
    }
    EXPECT_EQ(spy.keys, (QStringList{"a", "a", "n", "n", "a", "b", "b"}));

    // A replacement of the whole store tells the keys that differ, once each.
    spy.keys.clear();
    // An edited copy of everything stored, so the replacement differs in two keys only: c is new
    // and kept is gone. A removed key counts as a change.
    QVariantMap all = store().values();
    all.remove(QStringLiteral("kept"));
    all.insert(QStringLiteral("c"), QStringLiteral("new"));
    ASSERT_TRUE(store().replaceAll(all));
    EXPECT_EQ(spy.keys, (QStringList{"c", "kept"}));
    ASSERT_TRUE(store().replaceAll(all));
    EXPECT_EQ(spy.keys, (QStringList{"c", "kept"})) << "the same again tells nothing";
}

// The rows are large data, kept packed by the store while quiet. Written again
// unchanged, packed or not, they tell nothing; a change of one byte is told;
// and the preferences keep no copy of their own that would hold them whole.
TEST(Preferences, largeDataTellsOnlyItsRealChangesAndIsNotKeptTwice) {
    QByteArray rows;
    for (int i = 0; rows.size() < 100 * 1024; ++i)
        rows += "\"/usr/share/applications/app-" + QByteArray::number(i) + ".desktop\",";
    rows.squeeze(); // so the store shares these very bytes
    const QString key = QStringLiteral("rows");
    store().set(key, rows);
    Told spy(Preferences::of(store()));

    // Built from pointer and size, so it is a deep copy with equal bytes in another buffer;
    // sameness must be found by content.
    store().set(key, QByteArray(rows.constData(), rows.size()));
    store().packLargeData();
    ASSERT_LT(store().dataBytesKept(key), rows.size() / 4);
    // isDetached() is true only when no other QByteArray shares the buffer, so neither the store
    // nor the preferences may still hold it after packing.
    EXPECT_TRUE(rows.isDetached()) << "nobody holds the bytes given but their owner";
    store().set(key, QByteArray(rows.constData(), rows.size()));
    EXPECT_TRUE(spy.keys.isEmpty());

    QByteArray changed = rows;
    // Writing through the index detaches this copy, so rows keeps its bytes. The text holds no x,
    // so this always makes a real difference.
    changed[rows.size() / 2] = 'x';
    store().set(key, changed);
    EXPECT_EQ(spy.keys, QStringList{key});
    store().packLargeData();
    ASSERT_TRUE(store().replaceAll(store().values()));
    EXPECT_EQ(spy.keys, QStringList{key}) << "the same again tells nothing";
    // This leaves rows as the sole key. Since removed keys are told as well, the expected list
    // also relies on the store holding no other key here.
    ASSERT_TRUE(store().replaceAll({{key, rows}}));
    EXPECT_EQ(spy.keys, (QStringList{key, key}));
    EXPECT_EQ(store().data(key), rows);
}

TEST(Preferences, eachStoreHasItsOwnAndItGoesWithTheStore) {
    // A QPointer turns null when its object is destroyed, which lets the last check see that the
    // Preferences went with its store.
    QPointer<Preferences> other;
    {
        SettingsStore elsewhere;
        other = &Preferences::of(elsewhere);
        EXPECT_NE(other.data(), &Preferences::of(store()));
        // Declared after the store, so it is destroyed first and is no longer listening when the
        // store goes.
        Told spy(*other);
        store().set(QStringLiteral("x"), true);
        elsewhere.set(QStringLiteral("y"), true);
        EXPECT_EQ(spy.keys, QStringList{"y"});
    }
    EXPECT_TRUE(other.isNull());
}

} // namespace
