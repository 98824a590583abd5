#pragma once

#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"
#include "tiles/TileFakes.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace rows_test {

inline platform::SettingsStore& store() {
    return *test::env().settings;
}

// The pair id the cases give the rows that share a line.
inline const QString Pair = QStringLiteral("P");

// A stored row whose entries are web addresses named by `entries`
// ("a1" is https://a1.example).
inline CustomTab tab(const char* name, std::optional<QString> pair = std::nullopt,
                     QStringList entries = {}) {
    CustomTab t;
    t.name = QString::fromUtf8(name);
    for (const QString& e : entries)
        t.paths.append(e.startsWith(u'/') || e.contains(u':')
                           ? e
                           : QStringLiteral("https://%1.example").arg(e));
    t.pairID = std::move(pair);
    return t;
}

inline CustomTab hidden(CustomTab t) {
    t.hidden = true;
    return t;
}

inline CustomTab shrunk(CustomTab t) {
    t.shrunk = true;
    return t;
}

// The stored rows as "Name:pair[entries]", hidden rows in parentheses,
// shrunk ones with a trailing "_".
inline QString storedSummary(const std::vector<CustomTab>& tabs) {
    QStringList out;
    for (const CustomTab& t : tabs) {
        QString s = t.name;
        if (t.pairID)
            s += u':' + *t.pairID;
        QStringList entries;
        for (const QString& p : t.paths) {
            const QUrl url(p);
            entries << (url.scheme() == QLatin1String("https") ? url.host().section(u'.', 0, 0)
                                                               : QStringLiteral("sep"));
        }
        if (!entries.isEmpty())
            s += u'[' + entries.join(u',') + u']';
        if (t.shrunk.value_or(false))
            s += u'_';
        if (t.hidden.value_or(false))
            s = u'(' + s + u')';
        out << s;
    }
    return out.join(u' ');
}

// The displayed lines: parts joined by "+", lines by " ", the running-apps
// row as "*".
inline QString linesSummary(const std::vector<SwitcherRow>& rows) {
    QString out;
    int line = -1;
    for (const SwitcherRow& r : rows) {
        const QString name = r.isCustom() ? r.name : QStringLiteral("*");
        if (r.line != line && !out.isEmpty())
            out += u' ';
        else if (r.line == line)
            out += u'+';
        out += name;
        line = r.line;
    }
    return out;
}

// Fixed pair identifiers: N1, N2, … in the order they are asked for.
struct RowEditing : ::testing::Test {
    void SetUp() override {
        // The commands that ask dismiss the panel and show it again.
        c.buildPanel();
        RowEditingPart::setPairIDSource([this] { return QStringLiteral("N%1").arg(++made); });
    }
    void TearDown() override {
        RowEditingPart::setPairIDSource({});
        store().remove(QStringLiteral("sidebarSide"));
    }
    void start(std::vector<CustomTab> tabs, int position,
               std::optional<QVariant> runningPair = std::nullopt) {
        c.startup().setRows(std::move(tabs), position); // as loading puts them in force
        if (runningPair)
            store().set(QuillomarController::runningPairKey, *runningPair);
        c.reload();
    }
    std::optional<QVariant> runningPairSetting() const {
        return store().object(QuillomarController::runningPairKey);
    }
    QString stored() const { return storedSummary(c.startup().customTabs); }
    QString lines() const { return linesSummary(c.rows); }

    int made = 0;
    tiles_test::FakeIcons icons;
    QuillomarController c;
};

} // namespace rows_test
