// Row cards and the glass look of the panel's cards.
#include "controller/PanelPart.h"
#include "controller/QuillomarController.h"
#include "model/RowColor.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "view/CardView.h"
#include "view/FlippedView.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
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

void PanelPart::applyCardStyle(CardView* card) {
    if (!card)
        return;
    // A card holds one fill at a time.
    if (auto* old = card->findChild<QWidget*>(solidFillID, Qt::FindDirectChildrenOnly))
        delete old;
    CardFill* fill = nullptr;
    if (RowColor::usesSolidCards()) {
        fill = new CardFill(CardFill::Kind::solid, 1.0, card);
    } else {
        const bool blended = platform::WindowService::shared().hasCompositor();
        fill = new CardFill(CardFill::Kind::frosted, blended ? frostedAlpha : 1.0, card);
    }
    fill->setObjectName(solidFillID);
    fill->setGeometry(card->rect());
    fill->lower();
    fill->show();
    if (card != searchBar)
        card->borderWidth = RowColor::usesLiquidGlass() && !RowColor::usesSolidCards() ? 0 : 0.5;
    card->update();
}

void PanelPart::layoutCards() {
    if (!panel)
        return;
    applyCardStyle(backgroundGlass);
    applyCardStyle(footerCard);
    applyCardStyle(searchBar);
    const bool perRow = usesRowCards();
    backgroundGlass->setHidden(perRow);
    footerCard->setHidden(!perRow);
    // Row cards are never reused: every rebuild makes them afresh.
    for (QWidget* old : rowCardsView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete old;
    auto* rowsView = ctl().view().switcherView.data();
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
    RowColor::glassStyle.set(item->data().toString());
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
        .set(pair[1]);
    if (ctl().view().switcherView)
        ctl().view().switcherView->update();
}

void PanelPart::toggleSolidCards() {
    // The panel follows the setting: it rebuilds after the menu has closed.
    RowColor::solidCards.set(!RowColor::usesSolidCards());
}
