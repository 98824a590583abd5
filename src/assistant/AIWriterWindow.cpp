/*
 * Runs the writer window, in which the user's text goes to the model and is replaced by the
 * result. The quick buttons, the free instruction and the translate menu each wrap their model
 * call in a Work function and pass it to run, which checks the text, disables the controls and
 * starts a task. That task is held in m_task; a new run, load, Original and closing cancel it, and
 * a cancelled task's answer is dropped. The dropped answer does not enable the controls again, so
 * load and originalClicked do that themselves.
 */
#include "assistant/AIWriterWindow.h"

#include "assistant/QuillomarAI.h"
#include "language/Languages.h"
#include "platform/Pasteboard.h"
#include "platform/TextRules.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

// A QPointer turns null when the window is destroyed, so it cannot dangle after the window deletes
// itself.
QPointer<AIWriterWindow> AIWriterWindow::s_current;

// The title is translated for display, while the style is the instruction sent to the model and
// stays as written.
const std::vector<AIWriterWindow::QuickAction>& AIWriterWindow::quickActions() {
    static const std::vector<QuickAction> actions{
        {"Improve", "improve it so it reads well"},
        {"Elaborate", "elaborate and add detail"},
        {"Shorten", "make it shorter"},
        {"Fix Spelling", "fix the spelling and grammar only"},
        {"Friendlier", "make it friendlier"},
        {"More Professional", "make it more professional"},
    };
    return actions;
}

const QStringList& AIWriterWindow::languages() {
    static const QStringList names{
        QStringLiteral("English"),  QStringLiteral("French"),
        QStringLiteral("Spanish"),  QStringLiteral("German"),
        QStringLiteral("Italian"),  QStringLiteral("Portuguese"),
        QStringLiteral("Japanese"), QStringLiteral("Chinese (Simplified)"),
        QStringLiteral("Korean"),   QStringLiteral("Dutch"),
        QStringLiteral("Swedish"),
    };
    return names;
}

AIWriterWindow* AIWriterWindow::current() {
    return s_current.data();
}

// An open window keeps its own services and position, so both arguments count only when a new one
// is made. With an empty text, the window's text and a running request are left alone.
void AIWriterWindow::show(const platform::Services& services, const QString& text,
                          const std::optional<QRect>& near) {
    if (AIWriterWindow* open = s_current.data()) {
        if (!text.isEmpty())
            open->load(text);
        open->raise();
        open->activateWindow();
        return;
    }
    s_current = new AIWriterWindow(services, text, near);
}

// Builds, places and shows the window in one go. The services are kept by reference and must
// outlive it.
AIWriterWindow::AIWriterWindow(const platform::Services& services, const QString& text,
                               const std::optional<QRect>& near)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), m_services(services),
      m_originalText(text) {
    // Closing deletes the window, and with it the child widgets, so nobody has to free the pointer
    // made in show.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L(QStringLiteral("Quillomar AI Writer")));
    setMinimumSize(560, 380);
    resize(contentWidth, contentHeight);

    QFont small = font();
    small.setPixelSize(12);
    m_heading = new QLabel(L(QStringLiteral("✨ Type or paste your text, then choose what "
                                            "Quillomar AI should do with it.")),
                           this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(small);
    m_heading->setForegroundRole(QPalette::PlaceholderText);

    for (const QuickAction& action : quickActions()) {
        auto* button = new QPushButton(L(QString::fromUtf8(action.title)), this);
        // The object name carries the style to quickClicked, which reads it back from the button.
        button->setObjectName(QString::fromUtf8(action.style));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] { quickClicked(button); });
        m_quick.push_back(button);
        m_buttons.push_back(button);
    }

    m_instruction = new QLineEdit(this);
    m_instruction->setPlaceholderText(
        L(QStringLiteral("Or tell it what to do, like “turn it into a short Instagram caption”")));
    connect(m_instruction, &QLineEdit::returnPressed, this, &AIWriterWindow::instructionEntered);

    m_doIt = new QPushButton(L(QStringLiteral("Do It")), this);
    m_doIt->setAutoDefault(false);
    connect(m_doIt, &QPushButton::clicked, this, &AIWriterWindow::instructionEntered);
    m_buttons.push_back(m_doIt);

    m_translate = new QComboBox(this);
    m_translate->addItem(L(QStringLiteral("Translate to…")));
    // The shown name is translated, while the item data keeps the English one that translateChosen
    // sends to the model.
    for (const QString& language : languages())
        m_translate->addItem(L(language), language);
    // This signal comes from the user's choice alone, so setting the index back in translateChosen
    // does not call it again.
    connect(m_translate, &QComboBox::activated, this, &AIWriterWindow::translateChosen);
    m_buttons.push_back(m_translate);

    m_text = new QPlainTextEdit(this);
    QFont body = font();
    body.setPixelSize(14);
    m_text->setFont(body);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setPlainText(text);

    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    QFont medium = small;
    medium.setWeight(QFont::Medium);
    m_status->setFont(medium);
    m_status->setForegroundRole(QPalette::PlaceholderText);

    m_original = new QPushButton(L(QStringLiteral("Original")), this);
    connect(m_original, &QPushButton::clicked, this, &AIWriterWindow::originalClicked);
    m_copy = new QPushButton(L(QStringLiteral("Copy")), this);
    connect(m_copy, &QPushButton::clicked, this, &AIWriterWindow::copyClicked);
    m_close = new QPushButton(L(QStringLiteral("Close")), this);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton* b : {m_original, m_copy, m_close})
        b->setAutoDefault(false);
    layOut();

    // Centred on the panel, 40 points below its top; else on the screen.
    QRect frame(QPoint(), QSize(contentWidth, contentHeight));
    // Centred by hand: a panel at x 600, 800 wide, has its middle at 1000, and 1000 - 340 puts the
    // window's left edge at 660.
    if (near) {
        frame.moveTopLeft(
            QPoint(near->x() + near->width() / 2 - contentWidth / 2, near->top() + 40));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    move(frame.topLeft());
    // Needs the class name, because the static show above hides QWidget's own.
    QWidget::show();
    raise();
    activateWindow();
    m_text->setFocus();
}

// Places everything by fixed numbers without a Qt layout. The lower row hangs on the height, the
// right-hand controls on the width, and the text box takes what is left: at a height of 560 it is
// 378 high and ends at 500, 16 above the buttons at 516.
void AIWriterWindow::layOut() {
    // The bottom-left layout of the window, measured from the top here.
    const int w = this->width(), h = this->height();
    m_heading->setGeometry(20, 18, w - 40, 18);
    int x = 20;
    for (QPushButton* button : m_quick) {
        // Translated titles differ in length, so each button gets its own width and pushes the
        // next one along.
        const int fitted = button->sizeHint().width() + 8;
        button->setGeometry(x, 42, fitted, 30);
        x += fitted + 6;
    }
    m_instruction->setGeometry(20, 82, w - 290, 26);
    m_doIt->setGeometry(w - 260, 80, 80, 30);
    m_translate->setGeometry(w - 172, 80, 152, 30);
    m_text->setGeometry(20, 122, w - 40, h - 182);
    m_status->setGeometry(20, h - 40, w - 370, 18);
    m_original->setGeometry(w - 338, h - 44, 100, 30);
    m_copy->setGeometry(w - 232, h - 44, 100, 30);
    m_close->setGeometry(w - 126, h - 44, 100, 30);
}

void AIWriterWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void AIWriterWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so Escape also cancels a running request.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AIWriterWindow::load(const QString& text) {
    // A request still running would overwrite the text just loaded.
    if (m_task)
        m_task->cancel();
    // The cancelled request returns before it would enable the controls, so they would stay
    // disabled without this.
    enableButtons(true);
    m_originalText = text;
    m_text->setPlainText(text);
    m_status->clear();
}

// Original, Copy and Close are not in the list, so they stay usable while a request runs.
void AIWriterWindow::enableButtons(bool on) {
    for (QWidget* control : m_buttons)
        control->setEnabled(on);
}

// Sends the trimmed text. Both checks come before anything is cancelled, so a refused call changes
// nothing but the status line. The limit is inclusive: a count of 6000 passes, 6001 is refused.
void AIWriterWindow::run(const QString& label, const Work& work) {
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty()) {
        m_status->setText(L(QStringLiteral("Type or paste some text first.")));
        return;
    }
    if (text::graphemeCount(text) > maxLength) {
        m_status->setText(L(QStringLiteral("That’s a lot of text — Apple’s built-in AI can take "
                                           "about %1 characters at a time.")
                                .arg(maxLength)));
        return;
    }
    // The instruction line stays enabled during a request, so Return there can start a second one;
    // the first must not write its result over it.
    if (m_task)
        m_task->cancel();
    m_status->setText(label);
    enableButtons(false);
    const AssistantState::AITask task;
    // Stored, like the label and the disabled controls, before `work` is called, so an answer that
    // arrives during that call is not overwritten by the set-up. The callback holds a copy of the
    // task, and the check below relies on both copies sharing one cancelled state.
    m_task = task;
    QPointer<AIWriterWindow> self(this);
    task.setEnd(work(text, [self, task](std::optional<QString> result) {
        // The window may be gone by the time the answer arrives, hence the QPointer. After a
        // cancel, the text, status and controls belong to whoever cancelled.
        if (!self || task.isCancelled())
            return;
        if (result) {
            // m_originalText is left alone, so further requests build on the result while Original
            // still leads back to the start. A failure leaves the text as it was.
            self->m_text->setPlainText(*result);
            self->m_status->setText(L(QStringLiteral(
                "✨ Done. Not quite right? Try another button, or Original to start over.")));
        } else {
            self->m_status->setText(
                L(QStringLiteral("Quillomar AI couldn’t do that — try again, or with less text.")));
        }
        self->enableButtons(true);
    }));
}

// Only the status label depends on wantsLonger; the request is the same rewrite for every style. A
// null sender gives an empty style.
void AIWriterWindow::quickClicked(QPushButton* sender) {
    const QString style = sender ? sender->objectName() : QString();
    const QString label = QuillomarAI::wantsLonger(style) ? L(QStringLiteral("✨ Elaborating…"))
                                                          : L(QStringLiteral("✨ Working…"));
    run(label, [this, style](const QString& text, QuillomarAI::TextDone done) {
        return QuillomarAI::rewrite(platform::LanguageModel::of(m_services), text, style,
                                    std::move(done));
    });
}

// Return in the line and the Do It button both end here. The instruction takes the place of a
// quick action's style, and the line keeps it, so it can be sent again.
void AIWriterWindow::instructionEntered() {
    const QString instruction = m_instruction->text().trimmed();
    if (instruction.isEmpty()) {
        m_status->setText(L(QStringLiteral("Type what you’d like it to do in the box above.")));
        return;
    }
    run(L(QStringLiteral("✨ Working…")),
        [this, instruction](const QString& text, QuillomarAI::TextDone done) {
            return QuillomarAI::rewrite(platform::LanguageModel::of(m_services), text, instruction,
                                        std::move(done));
        });
}

void AIWriterWindow::translateChosen(int index) {
    // The menu's first item is its title.
    m_translate->setCurrentIndex(0);
    // The menu already shows its title again, so from here on the choice is known by `index`
    // alone. Index 0 is that title and asks for nothing.
    if (index < 1 || m_translate->itemText(index).isEmpty())
        return;
    const QVariant represented = m_translate->itemData(index);
    // Prefers the English name in the item data; an item without a string there falls back to its
    // shown text.
    const QString language = represented.typeId() == QMetaType::QString
                                 ? represented.toString()
                                 : m_translate->itemText(index);
    run(L(QStringLiteral("Translating to ") + m_translate->itemText(index)),
        [this, language](const QString& text, QuillomarAI::TextDone done) {
            return QuillomarAI::translate(platform::LanguageModel::of(m_services), text, language,
                                          std::move(done));
        });
}

// Brings back the text from opening or from the last load, not later typing. Cancelling first
// keeps a late answer from replacing it.
void AIWriterWindow::originalClicked() {
    if (m_task)
        m_task->cancel();
    m_text->setPlainText(m_originalText);
    enableButtons(true);
    m_status->setText(L(QStringLiteral("Your original text is back.")));
}

void AIWriterWindow::copyClicked() {
    // Copies the whole text as it stands, untrimmed, even while a request is running.
    platform::Pasteboard::of(m_services).setPlainText(m_text->toPlainText());
    m_status->setText(L(QStringLiteral("Copied ✓ — paste it wherever you like.")));
}

void AIWriterWindow::closeEvent(QCloseEvent* event) {
    if (m_task)
        m_task->cancel();
    // Qt deletes the window later, from the event loop. Clearing the pointer now makes a show call
    // in between open a new window instead of raising this closing one. The comparison keeps a
    // newer window's pointer intact.
    if (s_current == this)
        s_current = nullptr;
    QWidget::closeEvent(event);
}
