#include "assistant/AssistantPart.h"

#include "assistant/Assistant.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/LanguageModel.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "widgets/KeyablePanel.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

// The assistant's needs, met by the controller.
class AssistantPart::Needs final : public AssistantNeeds {
public:
    explicit Needs(QuillomarController& c) : m_c(c) {}
    QObject* owner() override { return &m_c; }
    QString searchText() const override { return m_c.searchText(); }
    void setStatus(const QString& text) override { m_c.setStatus(text); }
    void layoutFooter() override { m_c.layoutFooter(); }
    std::optional<QRect> panelFrame() const override {
        if (m_c.panel && m_c.panel->isVisible())
            return m_c.panel->frameGeometry();
        return std::nullopt;
    }
    bool showsSearchBar() const override { return m_c.showsSearchBar(); }
    void clearSearch(bool keepOpen) override { m_c.clearSearch(keepOpen); }
    void dismiss() override { m_c.dismiss(); }
    void deleteRow(int customIndex) override { m_c.deleteRow(customIndex); }
    std::optional<int> customIndexForRowNamed(const QString& words) const override {
        return m_c.customIndexForRowNamed(words);
    }
    std::optional<QString> workspaceIDNamed(const QString& words) const override {
        return m_c.workspaceIDNamed(words);
    }
    std::optional<std::optional<QString>> rowColorName(const QString& word) const override {
        return QuillomarController::rowColorName(word);
    }
    void carryOut(const AIPlan& plan) override { m_c.carryOut(plan); }

private:
    QuillomarController& m_c;
};

AssistantPart::AssistantPart() = default;
AssistantPart::~AssistantPart() = default;

Assistant& AssistantPart::assistant() {
    if (!m_assistant) {
        m_needs = std::make_unique<Needs>(ctl());
        m_assistant = std::make_unique<Assistant>(*m_needs, *this);
    }
    return *m_assistant;
}

void AssistantPart::askAI(const QString& text) {
    assistant().askAI(text);
}

void AssistantPart::openWriter(const QString& text) {
    assistant().openWriter(text);
}

void AssistantPart::writerChosen() {
    assistant().writerChosen();
}

void AssistantPart::toggleAI() {
    Assistant::toggleAI();
}

bool AssistantPart::usesAI() {
    const platform::SettingsStore& store = platform::SettingsStore::standard();
    // Without a server nothing reads as a request: the text falls through
    // to the commands and the file search.
    return RecentPart::smartFeaturesOn() && store.boolIfBool(Assistant::aiKey).value_or(true) &&
           !platform::modelServer::url.value().trimmed().isEmpty();
}

void AssistantPart::localModelServerChosen() {
    QuillomarController& c = ctl();
    const bool wasShown = c.panel && c.panel->isVisible();
    c.dismiss();
    QString address = platform::modelServer::url.value();
    const platform::AlertSpec prompt{
        .message = QStringLiteral("Local Model Server"),
        .informativeText = QStringLiteral(
            "The address of a model server on this computer that speaks the OpenAI API, like "
            "http://127.0.0.1:8080 (llama.cpp) or http://localhost:11434 (Ollama). Leave it "
            "empty to turn Quillomar AI off."),
        .buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")},
        .placeholder = QStringLiteral("http://127.0.0.1:8080"),
    };
    if (c.runWithCursor(prompt, address) == platform::DialogService::firstButton) {
        address = address.trimmed();
        if (address.isEmpty()) {
            platform::modelServer::url.set(QString());
        } else if (platform::modelServer::apiRoot(address,
                                                  platform::modelServer::allowRemote.value())) {
            platform::modelServer::url.set(address);
        } else {
            c.simpleAlert(QStringLiteral("That address can’t be used"),
                          QStringLiteral("Quillomar AI only talks to a model server on this "
                                         "computer (127.0.0.1, ::1 or localhost), over http or "
                                         "https."));
        }
        platform::LanguageModel::shared().refresh();
    }
    if (wasShown)
        c.show();
}

void AssistantPart::addAssistantItems(QMenu& menu) {
    QPointer<QuillomarController> weak(&ctl());
    const bool smart = RecentPart::smartFeaturesOn();
    QAction* ai = menu.addAction(QIcon::fromTheme(QStringLiteral("tools-check-spelling")),
                                 L(QStringLiteral("Quillomar AI")));
    ai->setCheckable(true);
    ai->setChecked(smart &&
                   platform::SettingsStore::standard().boolIfBool(Assistant::aiKey).value_or(true));
    ai->setEnabled(smart);
    QObject::connect(ai, &QAction::triggered, &ctl(), [weak] {
        if (weak)
            weak->toggleAI();
    });
    QAction* writer = menu.addAction(QIcon::fromTheme(QStringLiteral("accessories-text-editor")),
                                     L(QStringLiteral("Quillomar AI Writer…")));
    writer->setEnabled(usesAI());
    QObject::connect(writer, &QAction::triggered, &ctl(), [weak] {
        if (weak)
            weak->writerChosen();
    });
    QAction* server = menu.addAction(QIcon::fromTheme(QStringLiteral("network-server")),
                                     L(QStringLiteral("Local Model Server…")));
    server->setEnabled(smart);
    QObject::connect(server, &QAction::triggered, &ctl(), [weak] {
        // Once the menu has closed.
        platform::mainQueue(weak.data(), [weak] {
            if (weak)
                weak->localModelServerChosen();
        });
    });
}
