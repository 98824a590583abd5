// The panel window: built once at start, then only laid out, shown and hidden.
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/Scheduler.h"
#include "platform/WindowService.h"
#include "summon/MenuBarGlyph.h"
#include "view/CardView.h"
#include "view/FlippedView.h"
#include "view/MenuTicks.h"
#include "view/SearchTextLabel.h"
#include "view/SidebarEdgeHandle.h"
#include "view/SwitcherView.h"
#include "view/TruncatingLabel.h"
#include "widgets/Anchors.h"
#include "widgets/KeyablePanel.h"
#include "widgets/LinkButton.h"
#include "widgets/NamePill.h"
#include "widgets/Symbols.h"
#include "workspaces/WorkspacePillBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {

// buildPanel creates the widgets in a provisional 760 by 400 frame and wires scrolling, clicks and
// drags back to PanelPart and m_needs. From then on the data comes from panelLayout:
// applyPanelLayout places the window and its parts from it, while applySearchBand takes the
// cheaper path for a change of the search band. Both end in placeDocument, which sizes the
// scrolled document and the two views stacked in it. Frames measured from a bottom-left corner are
// turned over against the height of their own parent, so the panel's children and the search bar's
// children need different heights. updatePanelShape stands apart, since the corners depend on the
// compositor and not on the layout.
constexpr double buildWidth = 760;
constexpr double buildHeight = 400;

// A frame given from the parent's bottom-left corner, in the parent's
// top-left coordinates, on whole pixels.
QRect fromBottomLeft(const QRectF& frame, double parentHeight) {
    // The footer card, at y 4 and 40 high in a parent of 400, gets a top of 400 - 4 - 40 = 356.
    const double top = parentHeight - frame.y() - frame.height();
    // Position and size are rounded separately, halves away from zero: x 0.5 becomes 1 and a width
    // of 10.5 becomes 11.
    return QRect(static_cast<int>(std::lround(frame.x())), static_cast<int>(std::lround(top)),
                 static_cast<int>(std::lround(frame.width())),
                 static_cast<int>(std::lround(frame.height())));
}

// For rectangles that already count from the top left: the panel frame after flipY, and the
// document frame.
QRect onPixels(const QRectF& r) {
    return QRect(static_cast<int>(std::lround(r.x())), static_cast<int>(std::lround(r.y())),
                 static_cast<int>(std::lround(r.width())),
                 static_cast<int>(std::lround(r.height())));
}

// Takes the role's present colour, changes its alpha and writes it to both WindowText and
// ButtonText, so that one helper serves labels and buttons. The colour is copied into the widget's
// own palette for the active, inactive and disabled groups alike.
void setTextColor(QWidget* w, QPalette::ColorRole role, double alpha) {
    QPalette palette = w->palette();
    QColor c = palette.color(role);
    c.setAlphaF(static_cast<float>(alpha));
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::ButtonText, c);
    w->setPalette(palette);
}

} // namespace

// The delete stands here because KeyablePanel is a complete type in this file; through an
// incomplete one its destructor would not run.
void PanelPart::PanelDeleter::operator()(KeyablePanel* p) const {
    delete p;
}

// The card comes back without a parent, so the caller owns it until it calls setParent. The border
// set here is a default that a caller may replace, as the search bar does.
CardView* PanelPart::makeCard(const QRect& frame, double radius) {
    auto* card = new CardView;
    card->setGeometry(frame);
    card->radius = radius;
    card->borderWidth = 0.5;
    card->borderColor = QColor(255, 255, 255, 31); // white at 0.12
    applyCardStyle(card);
    return card;
}

// Calls after the first return at once, so the widgets and the pointers to them stay the same. The
// order of the steps is also the stacking order, because Qt puts a later child above its earlier
// siblings: the background card has to come first and the controls after it.
void PanelPart::buildPanel() {
    if (panel)
        return;
    const QColor accent = menuBarQBlue;

    // Every menu of the panel shows its ticks.
    MenuTicks::install();

    // 1. The window.
    panel.reset(new KeyablePanel(services()));
    panel->setObjectName(QStringLiteral("panel"));
    panel->setDelegate(m_needs.panelDelegate());
    panel->setLevel(KeyablePanel::Level::floating);
    panel->resize(static_cast<int>(buildWidth), static_cast<int>(buildHeight));

    // 2. The content view.
    auto* content = new PanelContentView;
    content->setObjectName(QStringLiteral("contentView"));
    // The content gets the build size before its children are placed, because place turns frames
    // over against buildHeight and does not ask the content for its height.
    content->resize(panel->size());
    contentView = content;
    const auto place = [](const QRectF& bottomLeft) {
        return fromBottomLeft(bottomLeft, buildHeight);
    };

    // 3. The card behind everything.
    backgroundGlass = makeCard(place({0, 0, buildWidth, buildHeight}), 22);
    backgroundGlass->setObjectName(QStringLiteral("backgroundGlass"));
    backgroundGlass->setParent(content);
    setAnchor(backgroundGlass, Anchor::fill);

    // 4. The footer card.
    footerCard = makeCard(place({12, 4, buildWidth - 2 * sidePadding + 16, 40}), 14);
    footerCard->setObjectName(QStringLiteral("footerCard"));
    footerCard->setParent(content);
    setAnchor(footerCard, Anchor::widthBottom);
    footerCard->hide();

    // 5. The scroll view of the rows.
    scrollView = new QScrollArea(content);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    scrollView->setGeometry(place({0, footerHeight, buildWidth, buildHeight - footerHeight}));
    setAnchor(scrollView, Anchor::fill);
    scrollView->setFrameShape(QFrame::NoFrame);
    // The viewport is a widget of its own with its own background. Both fills have to be off, or
    // the rows area would cover the card behind it.
    scrollView->setAutoFillBackground(false);
    scrollView->viewport()->setAutoFillBackground(false);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not resize the document to fit itself: placeDocument decides that size.
    scrollView->setWidgetResizable(false);
    // Neither the scroll view nor the New Row and settings buttons take focus, so a click on them
    // leaves the keyboard with the rows view.
    scrollView->setFocusPolicy(Qt::NoFocus);
    // The bar keeps clear of the panel's rounded top corner (the glass's radius).
    if (QWidget* holder = scrollView->verticalScrollBar()->parentWidget();
        holder && holder != scrollView && holder->layout())
        holder->layout()->setContentsMargins(0, 22, 0, 0);
    // Any scrolling of the rows closes the hover preview.
    QObject* owner = m_needs.owner();
    // The lambda holds a bare this. Giving owner as the context of the connections makes Qt drop
    // them when owner is destroyed, and the same holds for the button clicks below.
    const auto scrolled = [this] { m_needs.rowsScrolled(); };
    QObject::connect(scrollView->verticalScrollBar(), &QScrollBar::valueChanged, owner, scrolled);
    QObject::connect(scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, owner, scrolled);

    // 6. The search bar card, not yet in the panel.
    searchBar = makeCard(place({12, buildHeight - 48, buildWidth - 2 * sidePadding + 16, 40}), 12);
    searchBar->setObjectName(QStringLiteral("searchBar"));
    // These two replace the thin white border that makeCard set.
    searchBar->borderWidth = 2;
    searchBar->borderColor = accent;
    searchBar->hide();

    // 7. The workspace pill bar.
    workspacePillBar = new WorkspacePillBar(platform::Scheduler::of(m_services),
                                            platform::SettingsStore::of(m_services), content);
    m_needs.hostPillBar(workspacePillBar);
    // The frame stays empty until applyPanelLayout supplies one; the count label and the sidebar
    // handle start the same way.
    workspacePillBar->setGeometry(QRect());
    workspacePillBar->hide();

    // 8. to 11. The search bar's icon, labels and caret (frames from the bar's bottom left).
    const double barHeight = 40;
    auto* glass = new QLabel(searchBar);
    glass->setObjectName(QStringLiteral("searchIcon"));
    // Children of the bar are turned over against its height of 40, not the panel's 400: 40 - 10 -
    // 20 puts the icon at top 10, in the middle of the bar.
    glass->setGeometry(fromBottomLeft({12, 10, 20, 20}, barHeight));
    glass->setAccessibleDescription(QStringLiteral("Search"));
    glass->setAlignment(Qt::AlignCenter);
    // Without the symbol the label stays blank but keeps its accessible description. The pixmap is
    // asked for at the device pixel ratio so that it is sharp on dense screens.
    if (const QIcon icon = symbolIcon(QStringLiteral("magnifyingglass")); !icon.isNull())
        glass->setPixmap(icon.pixmap(QSize(15, 15), glass->devicePixelRatioF()));

    auto* typed = new SearchTextLabel(searchBar);
    typed->setFont(pointFont(17));
    searchLabel = typed;
    searchLabel->setObjectName(QStringLiteral("searchLabel"));
    searchLabel->setGeometry(fromBottomLeft({40, 8, 400, 24}, barHeight));
    setAnchor(searchLabel, Anchor::width);

    searchCaretView = new QWidget(searchBar);
    searchCaretView->setObjectName(QStringLiteral("searchCaretView"));
    // The caret is a plain QWidget that draws nothing itself. What shows is this background fill,
    // painted in the Window role, which is why the accent goes into that role.
    searchCaretView->setAutoFillBackground(true);
    QPalette caret = searchCaretView->palette();
    caret.setColor(QPalette::Window, accent);
    searchCaretView->setPalette(caret);
    searchCaretView->setGeometry(QRect());

    auto* count = new TruncatingLabel(searchBar);
    count->setFont(pointFont(12));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(count, QPalette::WindowText, 0.55);
    searchCountLabel = count;
    searchCountLabel->setObjectName(QStringLiteral("searchCountLabel"));
    searchCountLabel->setGeometry(QRect());

    // 12. Its gestures.
    m_needs.watchSearchBarGestures(searchBar);

    // 13. The search bar joins the panel above the pill bar.
    searchBar->setParent(content);

    // 14. The document view with the row cards behind the rows view.
    const QSize docSize = scrollView->viewport()->size();
    documentView = new FlippedView;
    documentView->setObjectName(QStringLiteral("documentView"));
    documentView->resize(docSize);
    // From here the scroll area owns documentView and moves it to scroll; setting another widget
    // later would delete this one.
    scrollView->setWidget(documentView);
    // Created before the rows view so that it lies beneath it: both are children of the document
    // and cover the same rectangle.
    rowCardsView = new FlippedView(documentView);
    rowCardsView->setObjectName(QStringLiteral("rowCardsView"));
    rowCardsView->setGeometry(documentView->rect());
    // The attribute keeps mouse events from this view and from its children too, so the cards stay
    // a mere backdrop.
    rowCardsView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* rowsView = new SwitcherView(services(), owner, &m_needs.rowsViewHost(), documentView);
    rowsView->setObjectName(QStringLiteral("switcherView"));
    rowsView->setGeometry(documentView->rect());
    rowsView->setFocusPolicy(Qt::StrongFocus);
    // The view is handed over here and not kept in a member; the layout methods ask
    // m_needs.rowsView() for it and allow for null.
    m_needs.rowsViewMade(rowsView);
    panel->setKeyTarget(rowsView);

    // 15. New Row.
    footerNewRow = new QPushButton(L(QStringLiteral("New Row")), content);
    footerNewRow->setObjectName(QStringLiteral("footerNewRow"));
    if (const QIcon icon = symbolIcon(QStringLiteral("plus")); !icon.isNull())
        footerNewRow->setIcon(icon);
    footerNewRow->setAccessibleDescription(QStringLiteral("New Row"));
    footerNewRow->setFont(pointFont(11));
    footerNewRow->setFocusPolicy(Qt::NoFocus);
    // Text, icon and font must be set before this, since the resulting height goes into the flip
    // below. A button 24 high gets a top of 400 - 12 - 24 = 364. The width may be 0 there because
    // only the top-left corner is used.
    footerNewRow->adjustSize();
    footerNewRow->move(
        fromBottomLeft({sidePadding, 12, 0, double(footerNewRow->height())}, buildHeight)
            .topLeft());
    setAnchor(footerNewRow, Anchor::leftBottom);
    QObject::connect(footerNewRow, &QPushButton::clicked, owner,
                     [this] { m_needs.newRowClicked(footerNewRow); });

    // 16. The settings button.
    footerCog = new QPushButton(content);
    footerCog->setObjectName(QStringLiteral("footerCog"));
    if (const QIcon icon = symbolIcon(QStringLiteral("gearshape")); !icon.isNull())
        footerCog->setIcon(icon);
    footerCog->setIconSize(QSize(15, 15));
    footerCog->setAccessibleDescription(QStringLiteral("Settings"));
    footerCog->setToolTip(L(QStringLiteral("Settings")));
    footerCog->setFocusPolicy(Qt::NoFocus);
    footerCog->adjustSize();
    {
        // The right edge lands sidePadding inside the panel, and the button sits 2 above the
        // middle of the footer.
        const double w = footerCog->width(), h = footerCog->height();
        footerCog->move(
            fromBottomLeft({buildWidth - w - sidePadding, (footerHeight - h) / 2 + 2, w, h},
                           buildHeight)
                .topLeft());
    }
    setAnchor(footerCog, Anchor::rightBottom);
    QObject::connect(footerCog, &QPushButton::clicked, owner,
                     [this] { m_needs.cogClicked(footerCog); });
    // QRect::center counts inclusive pixels: a top of 360 with the odd height 25 gives 372, and
    // the added half makes it the real middle, 372.5. The name button and the hint line are
    // centred on this value, so the cog must have its final place first.
    const double cogMidY = footerCog->geometry().center().y() + 0.5;

    // 17. The name button.
    footerName = new LinkButton(content);
    footerName->setObjectName(QStringLiteral("footerName"));
    footerName->setText(m_needs.appName() + QStringLiteral("™"));
    footerName->setFont(pointFont(13, QFont::DemiBold));
    setTextColor(footerName, QPalette::WindowText, 1);
    {
        // setTextColor wrote the plain colour to both roles; the accent now replaces ButtonText
        // alone.
        QPalette p = footerName->palette();
        p.setColor(QPalette::ButtonText, accent);
        footerName->setPalette(p);
    }
    footerName->setToolTip(m_needs.websiteHost());
    footerName->adjustSize();
    // The footer is laid out from right to left: the name ends 10 before the cog, and the hint 18
    // before the name. Each step reads the finished x of its right neighbour, so the order cannot
    // be swapped. With the middle at 372.5, a name 20 high goes to 362.5, rounded to 363.
    footerName->move(static_cast<int>(footerCog->x() - footerName->width() - 10),
                     static_cast<int>(std::lround(cogMidY - footerName->height() / 2.0)));
    setAnchor(footerName, Anchor::rightBottom);
    QObject::connect(footerName, &QPushButton::clicked, owner, [this] { m_needs.openWebsite(); });

    // 18. The workspace button; its title, place and visibility come later.
    workspaceButton = new LinkButton(content);
    workspaceButton->setObjectName(QStringLiteral("workspaceButton"));
    workspaceButton->setToolTip(L(QStringLiteral("Workspace")));
    setAnchor(workspaceButton, Anchor::rightBottom);
    workspaceButton->hide();
    QObject::connect(workspaceButton, &QPushButton::clicked, owner,
                     [this] { m_needs.workspaceButtonClicked(workspaceButton); });

    // 19. The hint line.
    hintLabel = new QLabel(
        L(QStringLiteral("Drag to rearrange · Right-click for options · Space to preview")),
        content);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    hintLabel->setFont(pointFont(11));
    setTextColor(hintLabel, QPalette::WindowText, 0.35);
    hintLabel->adjustSize();
    hintLabel->move(footerName->x() - hintLabel->width() - 18,
                    static_cast<int>(std::lround(cogMidY - hintLabel->height() / 2.0)));
    setAnchor(hintLabel, Anchor::rightBottom);

    // 20. The sidebar's edge handle.
    sidebarEdge = new SidebarEdgeHandle(content);
    sidebarEdge->setObjectName(QStringLiteral("sidebarEdge"));
    sidebarEdge->setGeometry(QRect());
    sidebarEdge->hide();
    // onDrag is a plain callback, not a Qt connection, so no context object cuts it off. The
    // QPointer does that job: it turns null when owner is destroyed, and the drag is then ignored.
    const QPointer<QObject> weak(owner);
    sidebarEdge->onDrag = [this, weak](double screenX) {
        if (weak)
            sidebarEdgeDragged(screenX);
    };

    // 21. The content view fills the panel.
    panel->setContentView(content);
    // The native window is made now, hidden, so that summoning the panel
    // only maps it.
    static_cast<void>(panel->winId());
    // The edit keys act while the panel has the keyboard.
    m_needs.attachEditMenu();
    // A screen unplugged while the panel shows leaves it where no screen is.
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, owner, [this, owner] {
        // Once the screen is gone from the list.
        platform::mainQueue(m_services, owner, [this] { screensChanged(); });
    });
}

// Brings the rows up to date ahead of a showing. A visible panel is left alone, because reload
// goes through rebuildRows, which sets selRow and selCol back to -1.
void PanelPart::preparePanel() {
    if (panel && !isPanelVisible())
        reload();
}

// reload asks for the target screen afresh and places the panel by it, at the price of clearing
// the selection. A hidden panel has nothing on a screen to move.
void PanelPart::screensChanged() {
    if (isPanelVisible())
        reload();
}

// Expects panelLayout to be set beforehand, as placeParts and relayout do. The test of panel also
// covers the parts used below, since buildPanel makes them in the same run.
void PanelPart::applyPanelLayout() {
    if (!panel || !panelLayout)
        return;
    const PanelLayout& l = *panelLayout;

    // The one conversion: the panel frame to Qt's screen coordinates, the
    // views from the panel's bottom-left corner to its top-left one.
    const QRect frame = onPixels(panel::flipY(l.panelFrame, l.flipReference));
    panel->setGeometry(frame);
    if (contentView)
        setGeometryFollowing(contentView, panel->rect());
    // The layout's own height, not the rounded height of the window, so that a child's frame is
    // rounded a single time, inside fromBottomLeft.
    const double h = l.panelFrame.height();

    workspacePillBar->setHidden(l.pillBarHidden);
    workspacePillBar->setGeometry(fromBottomLeft(l.pillBarFrame, h));

    scrollView->setGeometry(fromBottomLeft(l.scrollViewFrame, h));
    // The layout decides whether a bar may appear at all, and Qt then shows it when the document
    // is taller than the view.
    scrollView->setVerticalScrollBarPolicy(l.hasVerticalScroller ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);

    searchBar->setHidden(l.searchBarHidden);
    setGeometryFollowing(searchBar, fromBottomLeft(l.searchBarFrame, h));
    // The count and search labels are children of the bar, so their frames are turned over against
    // its height and not against h.
    const double barHeight = l.searchBarFrame.height();
    // The cast gets back the TruncatingLabel that buildPanel made, to reach its elideMode. Eliding
    // in the middle keeps both ends of a long text.
    if (auto* count = qobject_cast<TruncatingLabel*>(searchCountLabel))
        count->elideMode = Qt::ElideMiddle;
    searchCountLabel->setGeometry(fromBottomLeft(l.searchCountLabelFrame, barHeight));
    searchLabel->setGeometry(fromBottomLeft(l.searchLabelFrame, barHeight));

    sidebarEdge->setHidden(l.edgeHandleHidden);
    sidebarEdge->setGeometry(fromBottomLeft(l.edgeHandleFrame, h));
    // This can hide the button but never shows it: a false value leaves its visibility as it was.
    if (l.hidesWorkspaceButton)
        workspaceButton->hide();

    // Has to come after the scroll view's geometry and scroller policy, because it measures the
    // scroll view.
    placeDocument();
}

// The short path of relayout, for when the old and new layouts differ in the search band alone;
// panelLayout must already hold the new one. The bar is shown or hidden but not moved. relayout
// compares the document's width before and after, and places everything if a scroller changed it.
void PanelPart::applySearchBand() {
    if (!panel || !panelLayout)
        return;
    const PanelLayout& l = *panelLayout;
    scrollView->setGeometry(fromBottomLeft(l.scrollViewFrame, l.panelFrame.height()));
    searchBar->setHidden(l.searchBarHidden);
    placeDocument();
    // The scroll view's new place repaints what it covers; the name pill
    // follows the rows.
    if (SwitcherView* view = m_needs.rowsView())
        view->refreshPill();
}

// Reads panelLayout unchecked: both callers return early when there is none.
void PanelPart::placeDocument() {
    const PanelLayout& l = *panelLayout;
    // The document: as wide as what the scroll view shows beside its scroller.
    QRect doc = onPixels(l.documentViewFrame);
    // The view has no frame and no horizontal bar, so its height is also that of the visible area.
    // With a view 400 high and a bar 14 wide, a document of 760 by 900 narrows to 746, while one
    // of 760 by 300 keeps its 760.
    const int viewportHeight = scrollView->height();
    if (l.hasVerticalScroller && doc.height() > viewportHeight)
        doc.setWidth(
            std::max(0, doc.width() - scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                       nullptr, scrollView)));
    // The scroll area scrolls by moving this widget, so its position is the scroll offset. Keeping
    // pos() and changing the size alone leaves the rows where the user scrolled them.
    documentView->setGeometry(QRect(documentView->pos(), doc.size()));
    rowCardsView->setGeometry(documentView->rect());
    if (SwitcherView* view = m_needs.rowsView())
        view->setGeometry(documentView->rect());
    // Sideways, the rows are never left scrolled.
    scrollView->horizontalScrollBar()->setValue(0);
}

// The cut is computed from the panel's size, pixel ratio and compositor at the time of the call,
// so it has to be called again after any of them changes.
void PanelPart::updatePanelShape() {
    if (!panel)
        return;
    auto& windows = platform::WindowService::of(m_services);
    const quint32 id = panel->nativeId();
    const bool compositor = windows.hasCompositor();
    // The static cast relies on contentView being the PanelContentView that buildPanel stored. The
    // flag is set before the id test, so it is right even when there is no native id yet.
    if (auto* content = static_cast<PanelContentView*>(contentView))
        content->opaque = !compositor;
    if (id == 0)
        return;
    if (compositor) {
        // Translucent corners show the desktop through; no cut needed.
        windows.setShape(id, QRegion());
        return;
    }
    // Without a compositor nothing shows through: the corners are cut.
    const double ratio = panel->devicePixelRatioF();
    // The region is in device pixels while the panel's rectangle is in logical ones. At a ratio of
    // 2, a panel 760 wide gives an outline 1520 wide with corners of 44. The radius of 22 must
    // stay equal to the one given to backgroundGlass, or the cut would not follow the card's
    // corners.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(panel->rect()), 22, 22);
    const QPolygon polygon = outline.toFillPolygon(QTransform::fromScale(ratio, ratio)).toPolygon();
    windows.setShape(id, QRegion(polygon));
}
