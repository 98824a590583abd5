/*
 * Builds the Language submenu and acts on a pick from it. Each item carries its language code as
 * data; languageChosen reads it back, stores it, and compares the language of the next start with
 * the running one to see whether a restart is worth offering. That offer is queued, so the
 * handling of the click ends before the question appears.
 */
#include "app/StartupPart.h"
#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/Scheduler.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {

// Runs on the main queue after the menu has closed.
void offerRestart(const platform::Services& services, const QString& language) {
    if (!LanguageSystem::of(services).askToRestart(AppLanguage::restartQuestion(language)))
        return; // "Later": the stored choice waits for the next start
    if (AppLanguage::restart())
        return;
    platform::DialogService::of(services).simpleAlert(
        QStringLiteral("Couldn’t restart Quillomar"),
        QStringLiteral("Your language choice is saved. Quillomar will use it the next time it "
                       "starts."));
}

} // namespace

QMenu* StartupPart::makeLanguageMenuItem(QWidget* parent) {
    auto* menu = new QMenu(L(QStringLiteral("Language")), parent);
    menu->setIcon(QIcon::fromTheme(QStringLiteral("globe"),
                                   QIcon::fromTheme(QStringLiteral("preferences-desktop-locale"))));
    const QString setting = AppLanguage::setting();
    const auto addItem = [&](const QString& title, const QString& code) {
        QAction* item = menu->addAction(title);
        item->setData(code);
        item->setCheckable(true);
        // The tick follows the stored setting, not the language in use, so a choice still waiting
        // for a restart shows as ticked.
        item->setChecked(setting == code);
        QObject::connect(item, &QAction::triggered, m_needs.owner(),
                         [this, item] { languageChosen(item); });
    };
    addItem(L(QStringLiteral("Same as My Mac")), AppLanguage::systemChoice);
    menu->addSeparator();
    for (const AppLanguage::Choice& choice : AppLanguage::choices())
        addItem(choice.name, choice.code);
    return menu;
}

void StartupPart::languageChosen(QAction* item) {
    // An action without data holds an invalid QVariant and is dropped here.
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    const QString code = item->data().toString();
    if (code == AppLanguage::setting())
        return;
    if (!AppLanguage::choose(code)) {
        queueAlert(QStringLiteral("Couldn’t change the language"),
                   QStringLiteral("Your choice could not be saved, so Quillomar keeps its "
                                  "current language."));
        return;
    }
    // The code may be the system choice, so it is resolved against the preferred languages first.
    // Going from the system choice to the very language it already gives changes the setting but
    // asks for no restart.
    const QString next =
        AppLanguage::nextStartLanguage(code, LanguageSystem::of(m_services).preferredLanguages());
    if (next != AppLanguage::current())
        platform::mainQueue(m_services, m_needs.owner(),
                            [this, next] { offerRestart(m_services, next); });
}
