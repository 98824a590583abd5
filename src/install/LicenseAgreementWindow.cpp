/*
 * Shows the license agreement in one of two forms: a modal question that returns whether the user
 * agreed, or a window for reading it later. One method builds both from the `asking` flag, around
 * a document made by turning line-based markup into styled paragraphs. The question lives on the
 * stack for one call and stores the version once agreed to; the reading window sits in a static
 * pointer, is reused while open, and is dropped by a queued call after it closes.
 */
#include "install/LicenseAgreementWindow.h"

#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/SettingsStore.h"
#include "widgets/NamePill.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

std::unique_ptr<LicenseAgreementWindow> LicenseAgreementWindow::s_current;

namespace {

// The question ends only through its buttons: neither Escape nor the title
// bar closes it.
class AgreementDialog final : public QDialog {
public:
    bool closable = true;
    void reject() override {
        // QDialog routes both Escape and a close request through reject(), so ignoring it here
        // covers both. The question's buttons call done() directly and are not held up by this.
        if (closable)
            QDialog::reject();
    }
};

} // namespace

bool LicenseAgreementWindow::isAccepted(const platform::Services& services) {
    // The setting may be absent, and an absent value does not equal the version, so a first start
    // counts as not accepted. The match is exact: any other stored version, older or newer, makes
    // this false.
    return platform::SettingsStore::of(services).string(acceptedKey) == version;
}

bool LicenseAgreementWindow::askToAgree(const platform::Services& services) {
    LicenseAgreementWindow question(true);
    const int answer = platform::DialogService::of(services).runWindow(*question.window());
    question.window()->hide();
    if (answer != QDialog::Accepted)
        return false;
    platform::SettingsStore::of(services).set(acceptedKey, version);
    return true;
}

void LicenseAgreementWindow::showToRead() {
    if (!s_current)
        s_current = std::make_unique<LicenseAgreementWindow>(false);
    QDialog* window = s_current->window();
    window->show();
    window->raise();
    window->activateWindow();
}

LicenseAgreementWindow* LicenseAgreementWindow::current() {
    return s_current.get();
}

std::unique_ptr<QTextDocument> LicenseAgreementWindow::formattedText() {
    return formattedText(AppLanguage::isFrench() ? textFrench : text);
}

std::unique_ptr<QTextDocument> LicenseAgreementWindow::formattedText(const QString& markup) {
    auto document = std::make_unique<QTextDocument>();
    QTextBlockFormat body;
    body.setBottomMargin(7);
    body.setLineHeight(1.5, QTextBlockFormat::LineDistanceHeight);
    QTextBlockFormat bullet;
    bullet.setLeftMargin(16);
    bullet.setTextIndent(4 - 16); // the bullet stands 4 points in, the text at 16
    bullet.setBottomMargin(3);
    QTextBlockFormat heading;
    heading.setTopMargin(8);
    heading.setBottomMargin(4);
    const auto font = [](double points, QFont::Weight weight) {
        QTextCharFormat format;
        format.setFont(pointFont(points, weight));
        format.setForeground(QApplication::palette().color(QPalette::WindowText));
        return format;
    };
    QTextCursor cursor(document.get());
    bool first = true;
    for (const QString& raw : markup.split(u'\n')) {
        // Spaces and tabs only: nothing else is trimmed.
        qsizetype from = 0, to = raw.size();
        // Both loops test from < to before indexing, so a line of blanks ends with an empty range
        // and is skipped. Two spaces, "- a" and a tab make six characters and give from 2 and to
        // 5, which leaves "- a".
        while (from < to && (raw[from] == u' ' || raw[from] == u'\t'))
            ++from;
        while (to > from && (raw[to - 1] == u' ' || raw[to - 1] == u'\t'))
            --to;
        const QString line = raw.mid(from, to - from);
        if (line.isEmpty())
            continue;
        // A line is a paragraph unless a prefix says otherwise. The two heading prefixes cannot be
        // confused, since "## " has no space in second place. A bare "# " has already been trimmed
        // to "#", so it stays a paragraph.
        QTextBlockFormat block = body;
        QTextCharFormat chars = font(12.5, QFont::Normal);
        QString shown = line;
        if (line.startsWith(QLatin1String("# "))) {
            block = heading;
            chars = font(17, QFont::Bold);
            shown = line.mid(2);
        } else if (line.startsWith(QLatin1String("## "))) {
            block = heading;
            chars = font(13.5, QFont::DemiBold);
            shown = line.mid(3);
        } else if (line.startsWith(QLatin1String("- "))) {
            block = bullet;
            shown = QStringLiteral("•  ") + line.mid(2);
        }
        // A new QTextDocument already contains one empty block. The first line takes it over;
        // inserting a block there would leave a blank paragraph at the top.
        if (first) {
            cursor.setBlockFormat(block);
            first = false;
        } else {
            cursor.insertBlock(block);
        }
        cursor.setBlockCharFormat(chars);
        cursor.insertText(shown, chars);
    }
    return document;
}

LicenseAgreementWindow::LicenseAgreementWindow(bool asking) : m_asking(asking) {
    build();
}

// Defined here because the header only forward-declares QDialog and QTextDocument, and unique_ptr
// needs the complete types to delete them.
LicenseAgreementWindow::~LicenseAgreementWindow() = default;

void LicenseAgreementWindow::build() {
    auto dialog = std::make_unique<AgreementDialog>();
    dialog->closable = !m_asking;
    dialog->setWindowTitle(L(QStringLiteral("Quillomar License Agreement")));
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (m_asking)
        flags |= Qt::WindowStaysOnTopHint;
    else
        flags |= Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
    dialog->setWindowFlags(flags);
    dialog->setMinimumSize(440, 380);
    dialog->resize(560, 600);

    auto* layout = new QVBoxLayout(dialog.get());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    auto* area = new QTextEdit(dialog.get());
    area->setObjectName(QStringLiteral("agreementText"));
    area->setReadOnly(true);
    area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area->setFocusPolicy(Qt::ClickFocus);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_document = formattedText();
    m_document->setDocumentMargin(14);
    area->setDocument(m_document.get());
    area->verticalScrollBar()->setValue(0);
    layout->addWidget(area, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    const auto button = [&](const char* title) {
        auto* b = new QPushButton(L(QString::fromLatin1(title)), dialog.get());
        b->setFixedSize(110, 32);
        return b;
    };
    // The handlers below keep this plain pointer. It stays valid when the unique_ptr is moved into
    // m_window at the end, since the move does not relocate the dialog.
    QDialog* window = dialog.get();
    if (m_asking) {
        auto* note = new QLabel(
            L(QStringLiteral("Please read the License Agreement. Click Agree to use Quillomar.")),
            window);
        note->setWordWrap(true);
        note->setTextFormat(Qt::PlainText);
        note->setFont(pointFont(12));
        note->setForegroundRole(QPalette::PlaceholderText);
        note->setFixedWidth(260);
        row->addWidget(note);
        row->addStretch(1);
        QPushButton* disagree = button("Disagree");
        QPushButton* agree = button("Agree");
        disagree->setObjectName(QStringLiteral("disagree"));
        agree->setObjectName(QStringLiteral("agree"));
        agree->setDefault(true);
        agree->setFocus();
        // The codes 0 and 1 equal QDialog::Rejected and QDialog::Accepted, the latter being what
        // askToAgree compares with.
        QObject::connect(disagree, &QPushButton::clicked, window, [window] { window->done(0); });
        QObject::connect(agree, &QPushButton::clicked, window, [window] { window->done(1); });
        row->addWidget(disagree);
        row->addWidget(agree);
    } else {
        row->addStretch(1);
        QPushButton* done = button("Done");
        done->setObjectName(QStringLiteral("done"));
        done->setDefault(true);
        done->setFocus();
        QObject::connect(done, &QPushButton::clicked, window, &QDialog::close);
        row->addWidget(done);
        // The reading window is let go once closed; a later choice builds a new one.
        QObject::connect(window, &QDialog::finished, window, [this] {
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    if (s_current.get() == this)
                        s_current.reset();
                },
                Qt::QueuedConnection);
        });
    }
    layout->addLayout(row);
    m_window = std::move(dialog);
}
