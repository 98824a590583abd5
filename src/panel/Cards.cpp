// Row cards and the glass look of the panel's cards.
#include "model/RowColor.h"
#include "panel/PanelPart.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "view/CardView.h"
#include "view/FlippedView.h"
#include "view/SwitcherView.h"
#include "widgets/KeyablePanel.h"

#include <QAction>

namespace {
// Frosted glass is the window colour over a compositor's blending; where no
// compositor blends, it is opaque.
constexpr double frostedAlpha = 0.85;
} // namespace

QWidget* PanelPart::makeLiquidGlass(const QRect& frame, double radius) {
    // Liquid glass has no equivalent here: the frosted look stands in.
    Q_UNUSED(frame);
    Q_UNUSED(radius);
    return nullptr;
}

namespace {
// Gives `card` the fill the settings ask for. A fill of that look already in
// place stays: making one anew shows a new widget, and Qt then asks the X
// server where the pointer is, a round trip on the first key's path.
void styleCard(CardView* card, bool blended, const CardView* searchBar,
               const platform::SettingsStore& settings) {
    if (!card)
        return;
    const bool solid = RowColor::usesSolidCards(settings);
    const CardFill::Kind kind = solid ? CardFill::Kind::solid : CardFill::Kind::frosted;
    const double alpha = !solid && blended ? frostedAlpha : 1.0;
    // A card holds one fill at a time.
    QWidget* old = card->findChild<QWidget*>(PanelPart::solidFillID, Qt::FindDirectChildrenOnly);
    auto* fill = qobject_cast<CardFill*>(old);
    if (!fill || fill->kind() != kind || fill->alpha() != alpha) {
        delete old;
        fill = new CardFill(kind, alpha, card);
        fill->setObjectName(PanelPart::solidFillID);
        fill->show();
    }
    fill->setGeometry(card->rect());
    fill->lower();
    if (card != searchBar)
        card->borderWidth = RowColor::usesLiquidGlass(settings) && !solid ? 0 : 0.5;
    card->update();
}
} // namespace

void PanelPart::applyCardStyle(CardView* card) {
    styleCard(card, platform::WindowService::of(m_services).hasCompositor(), searchBar,
              platform::SettingsStore::of(m_services));
}

void PanelPart::layoutCards() {
    if (!panel)
        return;
    // Asked once: each question is a round trip to the X server.
    const bool blended = platform::WindowService::of(m_services).hasCompositor();
    for (CardView* card : {backgroundGlass, footerCard, searchBar})
        styleCard(card, blended, searchBar, platform::SettingsStore::of(m_services));
    const bool perRow = usesRowCards();
    backgroundGlass->setHidden(perRow);
    footerCard->setHidden(!perRow);
    // Row cards are never reused: every rebuild makes them afresh.
    for (QWidget* old : rowCardsView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete old;
    SwitcherView* rowsView = m_needs.rowsView();
    if (perRow && rowsView) {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            CardView* card = makeCard(rowsView->rowBand(i).toAlignedRect(), 14);
            card->setObjectName(QStringLiteral("rowCard"));
            card->setParent(rowCardsView);
            card->show();
        }
    }
    // The window's outline follows the new shapes.
    updatePanelShape();
}

void PanelPart::glassStyleChosen(const QAction* item) {
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    // The panel follows the setting: it rebuilds after the menu has closed.
    RowColor::glassStyle.set(platform::SettingsStore::of(m_services), item->data().toString());
}

void PanelPart::colorIntensityChosen(const QAction* item) {
    if (!item)
        return;
    const QVariant data = item->data();
    QStringList pair;
    if (data.typeId() == QMetaType::QStringList) {
        pair = data.toStringList();
    } else if (data.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : data.toList()) {
            if (v.typeId() != QMetaType::QString)
                return;
            pair.append(v.toString());
        }
    } else {
        return;
    }
    if (pair.size() != 2)
        return;
    (pair[0] == QLatin1String("liquid") ? RowColor::liquidIntensity : RowColor::frostedIntensity)
        .set(platform::SettingsStore::of(m_services), pair[1]);
    if (SwitcherView* view = m_needs.rowsView())
        view->update();
}

void PanelPart::toggleSolidCards() {
    // The panel follows the setting: it rebuilds after the menu has closed.
    auto& settings = platform::SettingsStore::of(m_services);
    RowColor::solidCards.set(settings, !RowColor::usesSolidCards(settings));
}
