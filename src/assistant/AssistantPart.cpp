/*
 * Connects the menu and the panel's requests to the assistant's request logic, which works on this
 * object as its shared state. The menu items act through connections tied to a context object
 * owned here. The server dialog hides the panel, stores an address that passes its check, has the
 * model refreshed and then brings the panel back.
 */
#include "assistant/AssistantPart.h"

#include "assistant/Assistant.h"
#include "assistant/AssistantInUse.h"
#include "base/FeatureKeys.h"
#include "language/Languages.h"
#include "platform/LanguageModel.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QMenu>

AssistantPart::AssistantPart(AssistantNeeds& needs, PanelShowing& panel,
                             const platform::Services& services)
    : m_needs(needs), m_panel(panel), m_services(services) {}
// Defined here, where Assistant is a complete type: the header only declares it, and unique_ptr
// needs the definition to delete it.
AssistantPart::~AssistantPart() = default;

Assistant& AssistantPart::assistant() {
    // Built on first use, because the needs may not be used while the part itself is being built.
    if (!m_assistant)
        m_assistant = std::make_unique<Assistant>(m_needs, *this, m_services);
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
    Assistant::toggleAI(platform::SettingsStore::of(m_services));
}

void AssistantPart::localModelServerChosen() {
    // Taken before dismiss(), after which the panel has no frame to tell that it was showing.
    const bool wasShown = m_needs.panelFrame().has_value();
    m_needs.dismiss();
    platform::SettingsStore& settings = platform::SettingsStore::of(m_services);
    QString address = platform::modelServer::url.value(settings);
    const platform::AlertSpec prompt{
        .message = QStringLiteral("Local Model Server"),
        .informativeText = QStringLiteral(
            "The address of a model server on this computer that speaks the OpenAI API, like "
            "http://127.0.0.1:8080 (llama.cpp) or http://localhost:11434 (Ollama). Leave it "
            "empty to turn Quillomar AI off."),
        .buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")},
        .placeholder = QStringLiteral("http://127.0.0.1:8080"),
    };
    if (m_needs.askForText(prompt, address) == platform::DialogService::firstButton) {
        address = address.trimmed();
        // A blank answer clears the address, which makes inUse false. A refused one leaves the
        // stored address as it was. Cancel skips all of this, the refresh included.
        if (address.isEmpty()) {
            platform::modelServer::url.set(settings, QString());
        } else if (platform::modelServer::apiRoot(
                       address, platform::modelServer::allowRemote.value(settings))) {
            platform::modelServer::url.set(settings, address);
        } else {
            m_needs.alert(QStringLiteral("That address can’t be used"),
                          QStringLiteral("Quillomar AI only talks to a model server on this "
                                         "computer (127.0.0.1, ::1 or localhost), over http or "
                                         "https."));
        }
        platform::LanguageModel::of(m_services).refresh();
    }
    if (wasShown)
        m_panel.showPanel();
}

void AssistantPart::addAssistantItems(QMenu& menu) {
    const bool smart = featurekeys::smartFeaturesOn(platform::SettingsStore::of(m_services));
    QAction* ai = menu.addAction(QIcon::fromTheme(QStringLiteral("tools-check-spelling")),
                                 L(QStringLiteral("Quillomar AI")));
    ai->setCheckable(true);
    // Ticked while the assistant is in use: switched on, with a server to ask.
    ai->setChecked(assistant::inUse(m_services));
    ai->setEnabled(smart);
    // With `m_context` as the receiver the connection ends with the part, so a menu that outlives
    // it calls nothing.
    QObject::connect(ai, &QAction::triggered, &m_context, [this] { toggleAI(); });
    QAction* writer = menu.addAction(QIcon::fromTheme(QStringLiteral("accessories-text-editor")),
                                     L(QStringLiteral("Quillomar AI Writer…")));
    writer->setEnabled(assistant::inUse(m_services));
    QObject::connect(writer, &QAction::triggered, &m_context, [this] { writerChosen(); });
    QAction* server = menu.addAction(QIcon::fromTheme(QStringLiteral("network-server")),
                                     L(QStringLiteral("Local Model Server…")));
    // Enabled without a server too, unlike the writer, since this is where the first address is
    // entered.
    server->setEnabled(smart);
    QObject::connect(server, &QAction::triggered, &m_context, [this] {
        // Once the menu has closed.
        platform::mainQueue(m_services, &m_context, [this] { localModelServerChosen(); });
    });
}
